# Installs what a desktop needs besides the binary (AppStream metadata, the
# manual page, the package's copyright and changelog) and builds a Debian
# package of the whole install with CPack:
#
#   cmake --build build --target package      ->  build/driftleaf_<version>_<arch>.deb
#
# The binary finds its web-process extension and its first-view helper
# relative to itself, so the package's /usr prefix needs no rebuild.
find_program(GZIP gzip REQUIRED)

set(DRIFTLEAF_PACKAGE_MAINTAINER "Tamsel <driftleaf@tamsel.com>" CACHE STRING
    "Maintainer field of the Debian package")

set(package_data ${PROJECT_SOURCE_DIR}/data)
set(package_out ${CMAKE_BINARY_DIR}/package-data)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})

# Manual page, changelog and AppStream metadata, with the version of
# project() filled in (the newest changelog entry and release carry it), the
# first two compressed as Debian wants them.
configure_file(${package_data}/driftleaf.1.in ${package_out}/driftleaf.1 @ONLY)
configure_file(${package_data}/changelog.in ${package_out}/changelog @ONLY)
configure_file(${package_data}/com.tamsel.app.metainfo.xml.in ${package_out}/com.tamsel.app.metainfo.xml @ONLY)
add_custom_command(
  OUTPUT ${package_out}/driftleaf.1.gz ${package_out}/changelog.gz
  COMMAND ${GZIP} -9nc ${package_out}/driftleaf.1 > ${package_out}/driftleaf.1.gz
  COMMAND ${GZIP} -9nc ${package_out}/changelog > ${package_out}/changelog.gz
  DEPENDS ${package_out}/driftleaf.1 ${package_out}/changelog
  VERBATIM)
add_custom_target(driftleaf_package_data ALL DEPENDS ${package_out}/driftleaf.1.gz ${package_out}/changelog.gz)

# Copyright: ours, then the licences of the pdf.js files compiled into the binary.
set(pdfjs_dir ${PROJECT_SOURCE_DIR}/node_modules/pdfjs-dist)
file(READ ${pdfjs_dir}/package.json pdfjs_package)
string(JSON DRIFTLEAF_PDFJS_VERSION GET "${pdfjs_package}" version)
configure_file(${package_data}/copyright.in ${package_out}/copyright @ONLY)
file(GLOB pdfjs_licences LIST_DIRECTORIES false CONFIGURE_DEPENDS
  ${pdfjs_dir}/cmaps/LICENSE* ${pdfjs_dir}/standard_fonts/LICENSE* ${pdfjs_dir}/wasm/LICENSE*)
foreach(licence IN LISTS pdfjs_licences)
  file(RELATIVE_PATH name ${pdfjs_dir} ${licence})
  file(READ ${licence} text)
  # Debian ships the Apache licence once for every package: point there
  # instead of repeating it.
  string(REGEX REPLACE "[ \t]*Apache License\n[ \t]*Version 2.0, January 2004.*$"
         "The Apache License, Version 2.0: /usr/share/common-licenses/Apache-2.0\n" text "${text}")
  file(APPEND ${package_out}/copyright "\n-------- pdf.js ${name} --------\n\n${text}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${package_data}/copyright.in ${pdfjs_licences})

install(FILES ${package_out}/com.tamsel.app.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${package_out}/driftleaf.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_out}/copyright ${package_out}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${package_data}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${PROJECT_NAME})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${DRIFTLEAF_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quiet, book-like PDF reader")
set(CPACK_PACKAGE_DESCRIPTION "Driftleaf shows one PDF document at a time on a paper-coloured stage and
turns its pages with a slide or a paper curl. It remembers, for each
document, the page and zoom where you stopped and the pages you bookmarked,
keeps the recently opened documents on its start screen, shows book spreads,
zooms into one third of a page at a time, turns its whole interface for a
laptop stood on its side, and speaks ten languages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries come from dpkg-shlibdeps; the rest is what the reader needs at run
# time without linking to it: the icon theme its icons go into, fonts for the
# scripts of its ten languages, bubblewrap (which the first-view helper runs
# in; without it there is no native first view), and the portal that serves
# its open dialog.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk, bubblewrap")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-desktop-portal-gtk")
include(CPack)
