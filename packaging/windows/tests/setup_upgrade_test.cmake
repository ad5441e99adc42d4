cmake_policy(VERSION 3.25)
# The setup run again over an earlier installation: the programs are replaced, the
# user's own polnex.ini stays byte for byte, and the terminal module goes to the
# communications program's folder that polnex.ini names.
# Arguments: setup_common.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/setup_common.cmake)

set(folder "${WORK_DIR}/Vermessung Müller/POLNEX")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/Vermessung Müller")
clear_comm_dir()

run_setup(status "${folder}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the first setup ended with exit status ${status}")
endif()

# The user's edits: another communications folder and settings name, a project
# folder with a comma, and no line end after the last line.
set(comm "${WORK_DIR}/Funk 2")
windows_path(win_comm "${comm}")
set(edited "C:\\JOBS\\Straße 7, Los 2\\\r\n${win_comm}\\\r\nfield.pvx")
file(WRITE "${folder}/polnex.ini" "${edited}")
file(WRITE "${folder}/polnex-convert.exe" "an older converter")

run_setup(status "${folder}")
if(NOT status EQUAL 0)
  problem("the second setup ended with exit status ${status}")
endif()
file_holds(same "${folder}/polnex.ini" "${edited}")
if(NOT same)
  problem("polnex.ini after the second setup is not the user's [${edited}] byte for byte")
endif()
check_installed_files("${folder}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${MODULE_32}" "${comm}/ansiterm.trm"
  RESULT_VARIABLE differ)
if(differ)
  problem("the module is not in the folder polnex.ini names, ${comm}")
endif()

run_uninstall(status "${folder}")
if(NOT status EQUAL 0)
  problem("the uninstaller ended with exit status ${status}")
endif()
finish()
