cmake_policy(VERSION 3.25)
# The release's zip file holds the folder POLNEX\ with exactly the files the setup
# installs, byte for byte, and README.txt has CR LF line ends (Notepad shows it).
# README.txt is the users' README (README_USERS with CR LF): it names the window's
# pages and the command line, and holds no build instructions and no image links.
#   cmake -DZIP=POLNEX-<version>-windows-x64.zip -DSTAGE_DIR=... -DWORK_DIR=...
#         -DREADME_USERS=README-users.txt -P release_zip_test.cmake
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

file(READ "${README_USERS}" users)
string(REPLACE "\n" "\r\n" users "${users}")
file(WRITE "${WORK_DIR}/README-users-crlf.txt" "${users}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/README-users-crlf.txt"
  "${WORK_DIR}/POLNEX/README.txt" RESULT_VARIABLE differ)
if(differ)
  string(APPEND problems "\n  README.txt is not the users' README ${README_USERS} with CR LF")
endif()
file(READ "${WORK_DIR}/POLNEX/README.txt" readme)
foreach(wanted "Download && Conversion" "Edit Features" "Help" "Job Check"
    "polnex-convert --trv" "JOB.obs" "finding")
  string(FIND "${readme}" "${wanted}" at)
  if(at EQUAL -1)
    string(APPEND problems "\n  README.txt does not mention \"${wanted}\"")
  endif()
endforeach()
foreach(unwanted "![" "](" "make " "cmake" "ctest" "build/" "apt ")
  string(FIND "${readme}" "${unwanted}" at)
  if(NOT at EQUAL -1)
    string(APPEND problems "\n  README.txt holds \"${unwanted}\", meant for developers")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
