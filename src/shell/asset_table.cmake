# Builds the compiled-in asset table: every file under web/ at its own URL
# path, plus the pdf.js legacy build under /vendor/pdfjs/. The GResource XML
# is regenerated whenever the set of files changes (CONFIGURE_DEPENDS) and
# the resource bundle whenever any of them changes. The shell's own files
# (the bridge script and the window icons) live in the same bundle under
# /shell/.
set(web_dir ${PROJECT_SOURCE_DIR}/web)
set(pdfjs_dir ${PROJECT_SOURCE_DIR}/node_modules/pdfjs-dist)
set(asset_prefix /com/tamsel/app/assets)
set(shell_prefix /com/tamsel/app/shell)

if(NOT EXISTS ${pdfjs_dir}/legacy/build/pdf.mjs)
  message(FATAL_ERROR "pdfjs-dist is missing: run scripts/install-deps.sh (npm ci) first")
endif()

file(GLOB_RECURSE web_files LIST_DIRECTORIES false CONFIGURE_DEPENDS RELATIVE ${web_dir} ${web_dir}/*)
file(GLOB pdfjs_main LIST_DIRECTORIES false CONFIGURE_DEPENDS
  ${pdfjs_dir}/legacy/build/pdf.mjs ${pdfjs_dir}/legacy/build/pdf.worker.mjs
  ${pdfjs_dir}/legacy/build/pdf.min.mjs ${pdfjs_dir}/legacy/build/pdf.worker.min.mjs)
set(asset_deps)
set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"${asset_prefix}\">\n")

function(escape_xml in out)
  string(REPLACE "&" "&amp;" v "${in}")
  string(REPLACE "<" "&lt;" v "${v}")
  string(REPLACE ">" "&gt;" v "${v}")
  string(REPLACE "\"" "&quot;" v "${v}")
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

macro(add_asset url_path file)
  escape_xml("${url_path}" _alias)
  escape_xml("${file}" _file)
  string(APPEND xml "    <file alias=\"${_alias}\">${_file}</file>\n")
  list(APPEND asset_deps ${file})
endmacro()

foreach(rel IN LISTS web_files)
  # Editor droppings never belong in the table.
  if(rel MATCHES "(~|\\.swp|\\.orig|\\.rej)$" OR rel MATCHES "(^|/)\\.")
    continue()
  endif()
  add_asset("${rel}" ${web_dir}/${rel})
endforeach()
foreach(f IN LISTS pdfjs_main)
  get_filename_component(name ${f} NAME)
  add_asset("vendor/pdfjs/${name}" ${f})
endforeach()
foreach(sub cmaps standard_fonts wasm)
  file(GLOB_RECURSE sub_files LIST_DIRECTORIES false CONFIGURE_DEPENDS RELATIVE ${pdfjs_dir}/${sub} ${pdfjs_dir}/${sub}/*)
  foreach(rel IN LISTS sub_files)
    add_asset("vendor/pdfjs/${sub}/${rel}" ${pdfjs_dir}/${sub}/${rel})
  endforeach()
endforeach()
string(APPEND xml "  </gresource>\n  <gresource prefix=\"${shell_prefix}\">\n")
set(shell_bridge ${CMAKE_CURRENT_SOURCE_DIR}/bridge/bridge.js)
string(APPEND xml "    <file alias=\"bridge.js\">${shell_bridge}</file>\n")
list(APPEND asset_deps ${shell_bridge})
foreach(size IN LISTS DRIFTLEAF_ICON_SIZES)
  set(png ${DRIFTLEAF_ICON_DIR}/${size}x${size}/apps/driftleaf.png)
  string(APPEND xml "    <file alias=\"icons/${size}.png\">${png}</file>\n")
  list(APPEND asset_deps ${png})
endforeach()
string(APPEND xml "  </gresource>\n</gresources>\n")

set(xml_file ${CMAKE_CURRENT_BINARY_DIR}/driftleaf.gresource.xml)
# Written through a temporary file so that an unchanged table keeps its time
# stamp and does not trigger a rebuild.
file(WRITE ${xml_file}.tmp "${xml}")
file(COPY_FILE ${xml_file}.tmp ${xml_file} ONLY_IF_DIFFERENT)

set(res_c ${CMAKE_CURRENT_BINARY_DIR}/driftleaf_resources.c)
add_custom_command(
  OUTPUT ${res_c}
  COMMAND ${GLIB_COMPILE_RESOURCES} --target=${res_c} --generate-source --c-name driftleaf ${xml_file}
  DEPENDS ${xml_file} ${asset_deps}
  COMMENT "Compiling the asset table"
  VERBATIM)
set(DRIFTLEAF_ASSET_SOURCES ${res_c})
