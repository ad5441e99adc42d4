cmake_policy(VERSION 3.25)
# The window under wine at the DPI of the prefix: every caption and text shows in
# full in the dialog font (polnex-window-test.exe layout).
#   cmake -DWINDOW_TEST=... -DWINE_RUN=... -DWINE_PREFIX=... -DWORK_DIR=... -DDPI=144 -P window_texts.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE "${WORK_DIR}/polnex.ini" "C:\\jobs\\\r\nC:\\comm\\\r\nserver.pvx\r\n")
include(${CMAKE_CURRENT_LIST_DIR}/wine_path.cmake)
polnex_wine_path(install_path "${WORK_DIR}")
execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} --timeout 90 ${WINDOW_TEST} layout "${install_path}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}")
if(NOT status EQUAL 0 OR NOT out MATCHES "(^|\n)0 failed")
  message(FATAL_ERROR "the window's texts: exit status ${status}\n${out}${err}")
endif()
if(NOT out MATCHES "dpi ${DPI},")
  message(FATAL_ERROR "the window was not laid out at ${DPI} DPI:\n${out}")
endif()
