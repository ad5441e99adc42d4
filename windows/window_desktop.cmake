cmake_policy(VERSION 3.25)
# The window under wine as a desktop user works with it (polnex-window-test.exe
# desktop): two copies of the example job, SR12-A and SR12-B, in a folder whose name
# has a blank and a letter outside ASCII.
#   cmake -DWINDOW_TEST=... -DJOB_STEM=examples/SR12-A -DWINE_RUN=... -DWINE_PREFIX=...
#         -DWORK_DIR=... -P window_desktop.cmake
set(install_dir "${WORK_DIR}/install")
set(job_dir "${WORK_DIR}/Vermessung Müller")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY "${install_dir}" "${job_dir}")
foreach(job SR12-A SR12-B)
  foreach(ext HVD CTX RTX)
    file(COPY_FILE "${JOB_STEM}.${ext}" "${job_dir}/${job}.${ext}")
  endforeach()
endforeach()
file(WRITE "${install_dir}/polnex.ini" "C:\\jobs\\\r\nC:\\comm\\\r\nserver.pvx\r\n")

include(${CMAKE_CURRENT_LIST_DIR}/wine_path.cmake)
polnex_wine_path(install_path "${install_dir}")
polnex_wine_path(job_path "${job_dir}")
execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} --timeout 180 ${WINDOW_TEST} desktop
    "${install_path}" "${job_path}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}")
if(NOT status EQUAL 0 OR NOT out MATCHES "(^|\n)0 failed")
  message(FATAL_ERROR "the window as a desktop user works with it: exit status ${status}\n${out}${err}")
endif()
