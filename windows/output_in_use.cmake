cmake_policy(VERSION 3.25)
# The Windows converter when another program has an output in its hands: an OBS file
# open without sharing (as a spreadsheet holds it) and a TRV file marked read-only. The
# conversion fails naming that file, the system's error number (32, a sharing violation;
# 5, access denied) and the plain reason; every earlier output stays byte for byte and
# nothing else is left in the folder.
#
#   cmake -DJOB_STEM=examples/SR12-A -DWINDOWS_CONVERT=...exe -DHOLD_FILE=...exe
#         -DWINE_RUN=scripts/wine-run -DWINE_PREFIX=... -DWORK_DIR=... -P output_in_use.cmake
get_filename_component(job ${JOB_STEM} NAME)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${JOB_STEM}.HVD ${JOB_STEM}.CTX ${JOB_STEM}.RTX DESTINATION ${WORK_DIR})
string(REPLACE "/" "\\" windows_dir "${WORK_DIR}")
set(windows_dir "Z:${windows_dir}")

function(listing out)
  file(GLOB names RELATIVE "${WORK_DIR}" "${WORK_DIR}/*" "${WORK_DIR}/.*")
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(convert ${WINDOWS_CONVERT} -q --trv --now "2001-02-03 04:05:06" "${windows_dir}\\${job}.HVD")
execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} --timeout 60 ${convert}
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the first conversion failed (${status}): ${err}")
endif()
listing(before)
foreach(name ${job}.obs ${job}.TRV ${job}.pf)
  file(READ ${WORK_DIR}/${name} earlier_${name} HEX)
endforeach()

set(problems "")
# mode, file held, error number, plain reason
foreach(held "open;${job}.obs;32;the file is open in another program"
             "read-only;${job}.TRV;5;the file is read-only")
  list(GET held 0 mode)
  list(GET held 1 name)
  list(GET held 2 number)
  list(GET held 3 reason)
  set(convert ${WINDOWS_CONVERT} -q --trv --now "2011-12-13 14:15:16" "${windows_dir}\\${job}.HVD")
  execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} --timeout 60 ${HOLD_FILE} ${mode}
                          "${windows_dir}\\${name}" ${convert}
    RESULT_VARIABLE status ERROR_VARIABLE err)
  string(REPLACE "\r\n" "\n" err "${err}")
  if(NOT status EQUAL 1)
    string(APPEND problems "\n${mode} ${name}: exit status ${status}, not 1: ${err}")
  endif()
  string(FIND "${err}" "Cannot replace \"${windows_dir}\\${name}\": ${reason} (error ${number}" at)
  if(at LESS 0)
    string(APPEND problems "\n${mode} ${name}: the message does not name the file, the reason "
      "and error ${number}: ${err}")
  endif()
  foreach(output ${job}.obs ${job}.TRV ${job}.pf)
    file(READ ${WORK_DIR}/${output} now HEX)
    if(NOT now STREQUAL earlier_${output})
      string(APPEND problems "\n${mode} ${name}: the earlier ${output} was changed")
    endif()
  endforeach()
  listing(after)
  if(NOT after STREQUAL before)
    string(APPEND problems "\n${mode} ${name}: files [${after}] afterwards, [${before}] before")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
