# What the scripts that run polnex-window-test.exe under wine share.
include(${CMAKE_CURRENT_LIST_DIR}/wine_path.cmake)

# The settings file in `dir` as a setup leaves it: the last project folder, the
# communications program's folder and its settings file.
function(polnex_window_settings dir)
  file(WRITE "${dir}/polnex.ini" "C:\\jobs\\\r\nC:\\comm\\\r\nserver.pvx\r\n")
endfunction()

# Runs WINDOW_TEST in `mode` with the arguments that follow, under WINE_RUN in
# WINE_PREFIX, for at most `timeout` seconds. `out` is set to what it printed, and
# `problem` to what went wrong, or to nothing when it exited 0 and said "0 failed" (the
# program says how many checks failed: a run that never started says nothing).
function(polnex_window_test out problem timeout mode)
  execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} --timeout ${timeout} ${WINDOW_TEST} ${mode}
      ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE err)
  message(STATUS "${printed}")
  set(${out} "${printed}" PARENT_SCOPE)
  if(NOT status EQUAL 0 OR NOT printed MATCHES "(^|\n)0 failed")
    set(${problem} "exit status ${status}\n${printed}${err}" PARENT_SCOPE)
  else()
    set(${problem} "" PARENT_SCOPE)
  endif()
endfunction()
