cmake_policy(VERSION 3.25)
# A setup run while POLNEX is open replaces nothing: a silent one ends with exit
# status 3 and says why in %TEMP%\POLNEX-setup.log; once the window is closed the
# same setup installs.
# Arguments: setup_common.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/setup_common.cmake)

set(folder "${WORK_DIR}/Büro Süd/POLNEX")
windows_path(win_folder "${folder}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/Büro Süd")
clear_comm_dir()
file(GLOB_RECURSE old_logs "${WINE_PREFIX}/drive_c/users/*/POLNEX-setup.log")
if(old_logs)
  file(REMOVE ${old_logs})
endif()

run_setup(status "${folder}" /NOTERMINAL)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the first setup ended with exit status ${status}: ${wine_err}")
endif()
# A mark in the installed README shows whether the second setup replaced it.
file(APPEND "${folder}/README.txt" "kept while POLNEX runs")
file(READ "${folder}/README.txt" marked HEX)

unquoted_last(destination "/D=" "${folder}")
windows_path(win_setup "${SETUP_EXE}")
wine(window_status ${START_WINDOW} "${win_folder}\\polnex.exe"
  --while "${win_setup}" /S /NOTERMINAL ${destination})
if(NOT window_status EQUAL 0)
  problem("the installed window: ${wine_err}${wine_out}")
endif()
if(NOT wine_out MATCHES "while the window was open: exit status 3")
  problem("the setup run while POLNEX was open did not end with exit status 3: ${wine_out}${wine_err}")
endif()
file(READ "${folder}/README.txt" after HEX)
if(NOT after STREQUAL marked)
  problem("the setup run while POLNEX was open replaced README.txt")
endif()
file(GLOB_RECURSE logs "${WINE_PREFIX}/drive_c/users/*/POLNEX-setup.log")
set(log "")
if(logs)
  list(GET logs 0 log_file)
  file(READ "${log_file}" log)
endif()
if(NOT log MATCHES "POLNEX is running .*polnex\\.exe.* nothing was installed; close it and run the setup again \\(exit status 3\\)")
  problem("%TEMP%\\POLNEX-setup.log does not say that POLNEX was running: [${log}]")
endif()

# Closed, the same setup goes through.
run_setup(status "${folder}" /NOTERMINAL)
if(NOT status EQUAL 0)
  problem("the setup after the window was closed ended with exit status ${status}: ${wine_err}")
endif()
check_installed_files("${folder}")

run_uninstall(status "${folder}")
if(NOT status EQUAL 0)
  problem("the uninstaller ended with exit status ${status}")
endif()
finish()
