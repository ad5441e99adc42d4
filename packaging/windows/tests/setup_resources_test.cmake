cmake_policy(VERSION 3.25)
# The setup program as Windows shows it before it runs: the project's icon (every
# image of packaging/icon/polnex.ico) and a version record naming POLNEX and its
# version. Read from the file with wrestool, without running it.
#   cmake -DSETUP_EXE=... -DICON=polnex.ico -DVERSION=4.2.6 -DWRESTOOL=wrestool
#         -DWORK_DIR=... -P setup_resources_test.cmake
set(problems "")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The icon group, put together again as an .ico file, begins with the project's
# icon byte for byte.
execute_process(COMMAND ${WRESTOOL} -x --type=14 -o "${WORK_DIR}/setup.ico" "${SETUP_EXE}"
  RESULT_VARIABLE failed ERROR_VARIABLE err)
if(failed OR NOT EXISTS "${WORK_DIR}/setup.ico")
  message(FATAL_ERROR "no icon in ${SETUP_EXE}: ${err}")
endif()
file(SIZE "${ICON}" icon_size)
file(READ "${ICON}" want HEX)
file(READ "${WORK_DIR}/setup.ico" got LIMIT ${icon_size} HEX)
if(NOT got STREQUAL want)
  string(APPEND problems "\n  the setup's icon is not packaging/icon/polnex.ico")
endif()

# The version record's texts are UTF-16: each name followed by its value.
execute_process(COMMAND ${WRESTOOL} -x --type=16 -R -o "${WORK_DIR}/version.res" "${SETUP_EXE}"
  RESULT_VARIABLE failed)
file(READ "${WORK_DIR}/version.res" record HEX)
foreach(pair "ProductName|POLNEX" "ProductVersion|${VERSION}" "FileDescription|POLNEX ${VERSION} Setup")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 value)
  string(HEX "${name}" name_hex)
  string(HEX "${value}" value_hex)
  string(REGEX REPLACE "(..)" "\\100" name_hex "${name_hex}")
  string(REGEX REPLACE "(..)" "\\100" value_hex "${value_hex}")
  # name, its terminating zero, padding to four bytes, the value and its zero
  if(NOT record MATCHES "${name_hex}0000(0000)?${value_hex}0000")
    string(APPEND problems "\n  the version record has no ${name} \"${value}\"")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
