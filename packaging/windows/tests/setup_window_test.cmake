cmake_policy(VERSION 3.25)
# The installed window starts with what the setup prepared (the variable and
# polnex.ini), shows no message box, and closes on WM_CLOSE with exit status 0.
# Arguments: setup_common.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/setup_common.cmake)

set(folder "${WORK_DIR}/Büro Nord/POLNEX")
windows_path(win_folder "${folder}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/Büro Nord")
clear_comm_dir()

run_setup(status "${folder}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the setup ended with exit status ${status}: ${wine_err}")
endif()

file(READ "${folder}/polnex.ini" carried HEX)
wine(window_status ${START_WINDOW} "${win_folder}\\polnex.exe")
if(NOT window_status EQUAL 0)
  problem("the installed window: ${wine_err}${wine_out}")
else()
  message(STATUS "${wine_out}")
endif()

# Closing writes the settings back: no file was chosen, so line 1 keeps the folder the
# setup wrote, and the communications program's lines are those read at the start.
file(READ "${folder}/polnex.ini" after HEX)
if(NOT after STREQUAL carried OR carried MATCHES "^0d0a")
  problem("polnex.ini after closing the window is [${after}] (hexadecimal), not [${carried}]")
endif()

run_uninstall(status "${folder}")
if(NOT status EQUAL 0)
  problem("the uninstaller ended with exit status ${status}")
endif()
finish()
