cmake_policy(VERSION 3.25)
# The release's zip file holds the folder POLNEX\ with exactly the files the setup
# installs, byte for byte, and README.txt has CR LF line ends (Notepad shows it).
#   cmake -DZIP=POLNEX-<version>-windows-x64.zip -DSTAGE_DIR=... -DWORK_DIR=... -P release_zip_test.cmake
set(problems "")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE failed ERROR_VARIABLE err)
if(failed)
  message(FATAL_ERROR "cannot unpack ${ZIP}: ${err}")
endif()

file(GLOB_RECURSE unpacked RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
file(GLOB_RECURSE staged RELATIVE "${STAGE_DIR}" "${STAGE_DIR}/*")
list(TRANSFORM staged PREPEND "POLNEX/")
list(SORT unpacked)
list(SORT staged)
if(NOT unpacked STREQUAL staged)
  string(APPEND problems "\n  the zip holds [${unpacked}], the installation [${staged}]")
endif()
foreach(name ${staged})
  string(REGEX REPLACE "^POLNEX/" "" installed "${name}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/${name}" "${STAGE_DIR}/${installed}"
    RESULT_VARIABLE differ)
  if(differ)
    string(APPEND problems "\n  ${name} differs from the installed ${installed}")
  endif()
endforeach()

# Every line of README.txt ends in CR LF: no line without its CR.
execute_process(COMMAND grep -c -v "\r$" "${WORK_DIR}/POLNEX/README.txt" OUTPUT_VARIABLE bare
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT bare STREQUAL "0")
  string(APPEND problems "\n  README.txt has ${bare} lines without CR LF")
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
