# polnex_gtest(NAME LIBRARY...): the test program NAME from NAME.cpp in the calling
# folder, linked with the given libraries and GoogleTest's main; its tests join CTest
# one by one. POLNEX_SOURCE_DIR names the source tree (example job, golden files).
function(polnex_gtest name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} polnex_testing GTest::gtest_main polnex_warnings)
  target_compile_definitions(${name} PRIVATE POLNEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()
