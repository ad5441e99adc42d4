# The product version, written once: the project version becomes one generated header,
# polnex_version.h, which the file headers, the window caption, --version and the
# Windows version records take it from. Targets link polnex_version to include it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/polnex_version.h.in
               ${PROJECT_BINARY_DIR}/generated/polnex_version.h @ONLY)
add_library(polnex_version INTERFACE)
target_include_directories(polnex_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
