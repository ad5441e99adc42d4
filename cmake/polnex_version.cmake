# The product version, written once: the project version becomes one generated header,
# polnex_version.h, which the file headers, the window caption, --version and the
# Windows version records take it from. Targets link polnex_version to include it.
# A project of its own (the fuzz targets) takes the version from the main project.
if(NOT PROJECT_VERSION)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt polnex_top)
  string(REGEX MATCH "project\\(polnex VERSION ([0-9]+)\\.([0-9]+)\\.([0-9]+)" polnex_match "${polnex_top}")
  set(PROJECT_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
  set(PROJECT_VERSION_MAJOR ${CMAKE_MATCH_1})
  set(PROJECT_VERSION_MINOR ${CMAKE_MATCH_2})
  set(PROJECT_VERSION_PATCH ${CMAKE_MATCH_3})
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/polnex_version.h.in
               ${PROJECT_BINARY_DIR}/generated/polnex_version.h @ONLY)
add_library(polnex_version INTERFACE)
target_include_directories(polnex_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
