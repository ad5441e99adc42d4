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
include(${CMAKE_CURRENT_LIST_DIR}/window_test_run.cmake)
polnex_window_settings("${install_dir}")
polnex_wine_path(install_path "${install_dir}")
polnex_wine_path(job_path "${job_dir}")
polnex_window_test(out problem 180 desktop "${install_path}" "${job_path}")
if(problem)
  message(FATAL_ERROR "the window as a desktop user works with it: ${problem}")
endif()
