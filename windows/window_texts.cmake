cmake_policy(VERSION 3.25)
# The window under wine at the DPI of the prefix: every caption and text shows in
# full in the dialog font (polnex-window-test.exe layout).
#   cmake -DWINDOW_TEST=... -DWINE_RUN=... -DWINE_PREFIX=... -DWORK_DIR=... -DDPI=144 -P window_texts.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/window_test_run.cmake)
polnex_window_settings("${WORK_DIR}")
polnex_wine_path(install_path "${WORK_DIR}")
polnex_window_test(out problem 90 layout "${install_path}")
if(problem)
  message(FATAL_ERROR "the window's texts: ${problem}")
endif()
if(NOT out MATCHES "dpi ${DPI},")
  message(FATAL_ERROR "the window was not laid out at ${DPI} DPI:\n${out}")
endif()
