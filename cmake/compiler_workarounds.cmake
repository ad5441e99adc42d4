# Warnings that a compiler gives wrongly, switched off for the files where it gives
# them and for nothing else. Included from the top-level CMakeLists.txt after the
# folders that make these files' targets.
#
# GCC 12 at -O3 (the Release builds, native and MinGW-w64) inlines std::string's
# append/assign/operator+ and then warns that a memcpy of "9223372036854775810 or more
# bytes" may overlap itself (-Wrestrict). No such copy exists: the sizes are those of
# a string that cannot be. This is the GCC bug 105329 family (false -Wrestrict on
# std::string at -O3 with GCC 12), fixed in later GCC releases. In the same way GCC 12
# claims that std::vector<unsigned char>::insert writes "into a region of size 0"
# (-Wstringop-overflow) after inlining the reallocation it has just made room with.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 12
   OR CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 13)
  return()
endif()

# polnex_gcc12_without(WARNING DIRECTORY FILE...): compiles FILE... (relative to
# DIRECTORY, the source folder whose CMakeLists.txt makes their target) without the
# given warning.
function(polnex_gcc12_without warning directory)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/${directory}/ OUTPUT_VARIABLE files)
  foreach(file ${files})
    if(NOT EXISTS ${file})
      message(WARNING "compiler_workarounds.cmake names ${file}, which does not exist any more")
    endif()
  endforeach()
  set_property(SOURCE ${files} DIRECTORY ${PROJECT_SOURCE_DIR}/${directory}
    APPEND PROPERTY COMPILE_OPTIONS -Wno-${warning})
endfunction()

# std::string built from pieces: job paths, file-error texts, number texts, the batch
# report's lines.
polnex_gcc12_without(restrict converter/files job.cpp file_io.cpp)
polnex_gcc12_without(restrict converter/core observation.cpp)
polnex_gcc12_without(restrict converter/cli batch_report.cpp)
if(POLNEX_WITH_UNIT_TESTS)
  polnex_gcc12_without(restrict converter/formats/tests number_text_rounding_test.cpp)
  # Raw records appended to a byte vector.
  polnex_gcc12_without(stringop-overflow converter/formats/tests raw_file_test.cpp)
endif()
if(POLNEX_WITH_TESTS)
  # Command lines of the converter built from quoted pieces, file names of test jobs.
  polnex_gcc12_without(restrict converter/cli/tests
    cli_run_test.cpp cli_batch_run_test.cpp convert_faults_test.cpp)
  polnex_gcc12_without(restrict converter/window/tests form1_test.cpp)
  polnex_gcc12_without(restrict converter/files/bench engine_bench.cpp)
endif()
