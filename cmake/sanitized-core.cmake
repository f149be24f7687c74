# Included by the top CMakeLists.txt when DRIFTLEAF_SANITIZED_CORE is on:
# builds only the platform-free host library, its unit tests and its fuzz
# targets, all with AddressSanitizer and UndefinedBehaviorSanitizer. Every
# finding stops the program (no recovery), so a test or fuzz run fails on it.
# Needs clang (libFuzzer); scripts/test-sanitized.sh configures it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "DRIFTLEAF_SANITIZED_CORE needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

add_subdirectory(src/lib)
# Coverage feedback for the fuzzer; harmless in the unit tests.
target_compile_options(driftleaf_core PRIVATE -fsanitize=fuzzer-no-link)
add_subdirectory(tests/unit)
add_subdirectory(fuzz)
