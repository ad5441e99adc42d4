cmake_policy(VERSION 3.25)
# The Windows converter on a job whose files' paths are longer than the old limit of 260
# characters (a job folder deep in an office's project tree): converted as anywhere else,
# the same files as the Linux converter writes.
#
#   cmake -DJOB_STEM=examples/SR12-A -DWINDOWS_CONVERT=...exe -DLINUX_CONVERT=...
#         -DWINE_RUN=scripts/wine-run -DWINE_PREFIX=... -DWORK_DIR=... -P long_path.cmake
get_filename_component(job ${JOB_STEM} NAME)
file(REMOVE_RECURSE ${WORK_DIR})
string(REPEAT "a" 100 part)
set(folder "${WORK_DIR}/${part}/${part}")
string(REPLACE "/" "\\" windows_dir "${folder}")
set(windows_dir "Z:${windows_dir}")
# Grown to a raw file path of 288 characters.
string(LENGTH "${windows_dir}\\${job}.HVD" length)
math(EXPR more "288 - ${length} - 1")
if(more LESS 1)
  message(FATAL_ERROR "the work folder's path is too long for this test already")
endif()
string(REPEAT "c" ${more} last)
set(folder "${folder}/${last}")
set(windows_dir "${windows_dir}\\${last}")
file(MAKE_DIRECTORY "${folder}" "${WORK_DIR}/linux")
file(COPY ${JOB_STEM}.HVD ${JOB_STEM}.CTX ${JOB_STEM}.RTX DESTINATION "${folder}")
file(COPY ${JOB_STEM}.HVD ${JOB_STEM}.CTX ${JOB_STEM}.RTX DESTINATION "${WORK_DIR}/linux")

set(clock --now "2001-02-03 04:05:06")
execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} --timeout 60 ${WINDOWS_CONVERT} -q --trv ${clock}
                        "${windows_dir}\\${job}.HVD"
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the conversion of a 288-character path failed (${status}): ${err}")
endif()
execute_process(COMMAND ${LINUX_CONVERT} -q --trv ${clock} "${WORK_DIR}/linux/${job}.HVD"
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Linux converter failed (${status}): ${err}")
endif()
foreach(name ${job}.obs ${job}.TRV ${job}.pf)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${folder}/${name}" "${WORK_DIR}/linux/${name}"
    RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${name} of the long path differs from the Linux converter's")
  endif()
endforeach()
