# polnex_gtest(NAME LIBRARY...): the test program NAME from NAME.cpp in the calling
# folder, linked with the given libraries and GoogleTest's main; its tests join CTest
# (polnex_test_program). POLNEX_SOURCE_DIR names the source tree (example job, golden
# files).
function(polnex_gtest name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} polnex_testing GTest::gtest_main polnex_warnings)
  target_compile_definitions(${name} PRIVATE POLNEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  polnex_test_program(${name})
endfunction()

# polnex_test_program(TARGET [ARGS...]): the GoogleTest program TARGET joins CTest. In a
# native build its tests join one by one (gtest_discover_tests with ARGS). A Windows
# tree cannot run its programs; it lists them in polnex_unit_tests.txt, one line
# "NAME|PROGRAM" each (NAME the program's folder and target, as formats.obs_test), and
# the Linux build runs each listed program under wine (windows/unit_tests.cmake.in).
function(polnex_test_program target)
  if(CMAKE_CROSSCOMPILING)
    set_property(GLOBAL APPEND PROPERTY POLNEX_CROSS_TEST_PROGRAMS ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 ${ARGN})
  endif()
endfunction()

# Writes the list of polnex_test_program()'s programs of a cross build; called once, at
# the end of the top-level CMakeLists.txt.
function(polnex_write_cross_test_list)
  if(NOT CMAKE_CROSSCOMPILING)
    return()
  endif()
  get_property(programs GLOBAL PROPERTY POLNEX_CROSS_TEST_PROGRAMS)
  set(lines "")
  foreach(target ${programs})
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "^converter/" "" rel "${rel}")
    string(REGEX REPLACE "/tests$" "" rel "${rel}")
    string(REPLACE "/" "." rel "${rel}")
    string(APPEND lines "${rel}.${target}|$<TARGET_FILE:${target}>\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/polnex_unit_tests.txt CONTENT "${lines}")
endfunction()
