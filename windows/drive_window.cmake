cmake_policy(VERSION 3.25)
# The window under wine, driven through its controls by polnex-window-test.exe, on a
# copy of the example job in a folder whose name has a blank and a letter outside
# ASCII; the outputs of its first conversion (Metric, prefix P, with the TRV file,
# the clock at 2001-02-03 04:05:06) must be byte-identical with polnex-convert's for
# the same options and clock, and so must the drawing its Job Check page exports.
#   cmake -DWINDOW_TEST=polnex-window-test.exe -DLINUX_CONVERT=polnex-convert
#         -DJOB_STEM=examples/SR12-A -DWINE_RUN=scripts/wine-run -DWINE_PREFIX=...
#         -DWORK_DIR=... -P drive_window.cmake
get_filename_component(job ${JOB_STEM} NAME)
set(install_dir "${WORK_DIR}/install")
set(linux_dir "${WORK_DIR}/linux")
set(windows_dir "${WORK_DIR}/Vermessung Müller")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY "${install_dir}" "${linux_dir}" "${windows_dir}")
foreach(ext HVD CTX RTX)
  file(COPY "${JOB_STEM}.${ext}" DESTINATION "${linux_dir}")
  file(COPY "${JOB_STEM}.${ext}" DESTINATION "${windows_dir}")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/window_test_run.cmake)
polnex_window_settings("${install_dir}")
polnex_wine_path(install_path "${install_dir}")
polnex_wine_path(job_path "${windows_dir}")

execute_process(COMMAND ${LINUX_CONVERT} --trv --metric --prefix P --now "2001-02-03 04:05:06" -q
    "${linux_dir}/${job}.hvd"
  RESULT_VARIABLE failed ERROR_VARIABLE err)
if(failed)
  message(FATAL_ERROR "polnex-convert failed on ${job}: ${err}")
endif()

polnex_window_test(out problem 180 drive "${install_path}" "${job_path}")
set(problems "")
if(problem)
  string(APPEND problems "\nthe driven window: ${problem}")
endif()
foreach(ext obs TRV pf)
  set(window_file "${windows_dir}/first/${job}.${ext}")
  if(NOT EXISTS "${window_file}")
    string(APPEND problems "\nthe window's first conversion left no ${job}.${ext}")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${linux_dir}/${job}.${ext}" "${window_file}"
    RESULT_VARIABLE differ)
  if(differ)
    string(APPEND problems "\n${job}.${ext} from the window differs from polnex-convert's")
  endif()
endforeach()

# The window's export (DXF R12, bare point numbers) against polnex-convert's for the
# job as it was then, with the same options and clock.
set(exported "${windows_dir}/export/${job}.dxf")
set(export_dir "${WORK_DIR}/linux-export")
if(NOT EXISTS "${exported}")
  string(APPEND problems "\nthe window's Export... left no ${job}.dxf")
else()
  file(MAKE_DIRECTORY "${export_dir}")
  foreach(ext HVD CTX RTX pf)
    file(COPY "${windows_dir}/export/job/${job}.${ext}" DESTINATION "${export_dir}")
  endforeach()
  execute_process(COMMAND ${LINUX_CONVERT} --metric --prefix P --now "2001-02-03 04:05:06" -q
      --export dxf --export-names bare "${export_dir}/${job}.hvd"
    RESULT_VARIABLE failed ERROR_VARIABLE err)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${export_dir}/${job}.dxf" "${exported}"
    RESULT_VARIABLE differ)
  if(failed OR differ)
    string(APPEND problems "\n${job}.dxf from the window's Export... differs from polnex-convert's ${err}")
  endif()
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
