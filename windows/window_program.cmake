cmake_policy(VERSION 3.25)
# polnex.exe's own command line under wine, read by polnex-window-test.exe program:
# a job named on the command line (as Explorer's "Open with" hands it over, and
# relative to the folder it is started in) opens in the window; --help, --version
# and wrong arguments answer in a message box, as a program without a console must.
#   cmake -DWINDOW_TEST=... -DPOLNEX_EXE=... -DJOB_STEM=examples/SR12-A -DWINE_RUN=...
#         -DWINE_PREFIX=... -DWORK_DIR=... -P window_program.cmake
set(install_dir "${WORK_DIR}/install")
set(job_dir "${WORK_DIR}/Vermessung Müller")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY "${install_dir}" "${job_dir}")
foreach(ext HVD CTX RTX)
  file(COPY "${JOB_STEM}.${ext}" DESTINATION "${job_dir}")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/window_test_run.cmake)
polnex_window_settings("${install_dir}")
polnex_wine_path(install_path "${install_dir}")
polnex_wine_path(job_path "${job_dir}")
polnex_wine_path(program_path "${POLNEX_EXE}")
polnex_window_test(out problem 150 program "${install_path}" "${job_path}" "${program_path}")
if(problem)
  message(FATAL_ERROR "polnex.exe's command line: ${problem}")
endif()
