cmake_policy(VERSION 3.25)
# The Windows converter with several conversions at once in one folder: 100 jobs, five
# batches at -j 8 one after the other, each with its own clock, and then four
# single-job processes at once on one job, in rounds. No conversion fails, every job's
# OBS and TRV file come from one run (their headers carry the run's date and time), and
# nothing but the jobs' files is left in the folder.
#
#   cmake -DJOB_STEM=examples/SR12-A -DWINDOWS_CONVERT=...exe -DWINE_RUN=scripts/wine-run
#         -DWINE_PREFIX=... -DWORK_DIR=... -P concurrent_runs.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(jobs "")
foreach(i RANGE 1 100)
  string(LENGTH "${i}" digits)
  math(EXPR pad "3 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(job "J${zeros}${i}")
  list(APPEND jobs ${job})
  foreach(ext HVD CTX RTX)
    file(COPY_FILE ${JOB_STEM}.${ext} ${WORK_DIR}/${job}.${ext})
  endforeach()
endforeach()
string(REPLACE "/" "\\" windows_dir "${WORK_DIR}")
set(windows_dir "Z:${windows_dir}")

set(problems "")

# The run a job's outputs come from: "DATE TIME" of the OBS header, and of the TRV one.
function(run_of job out)
  file(STRINGS ${WORK_DIR}/${job}.obs obs REGEX "^H 99 (DATE|TIME): ")
  file(STRINGS ${WORK_DIR}/${job}.TRV trv REGEX "^RE,= +(DATE|TIME): ")
  set(stamp "[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]|[0-9][0-9]:[0-9][0-9]:[0-9][0-9]")
  string(REGEX MATCHALL "${stamp}" obs "${obs}")
  string(REGEX MATCHALL "${stamp}" trv "${trv}")
  if(NOT obs STREQUAL trv)
    set(${out} "mixed: OBS ${obs}, TRV ${trv}" PARENT_SCOPE)
  else()
    set(${out} "${obs}" PARENT_SCOPE)
  endif()
endfunction()

function(expect_only_job_files label)
  file(GLOB hidden RELATIVE "${WORK_DIR}" "${WORK_DIR}/.*")
  if(hidden)
    set(problems "${problems}\n${label}: left behind: ${hidden}" PARENT_SCOPE)
  endif()
endfunction()

foreach(day 1 2 3 4 5)
  set(convert ${WINDOWS_CONVERT} -q --trv -j 8 --now "2020-01-0${day} 10:0${day}:00" "${windows_dir}")
  execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} --timeout 120 ${convert}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(APPEND problems "\nbatch ${day}: exit status ${status}: ${err}")
  endif()
  foreach(job ${jobs})
    run_of(${job} run)
    if(NOT run STREQUAL "01-0${day}-2020;10:0${day}:00")
      string(APPEND problems "\nbatch ${day}: ${job} holds ${run}")
    endif()
  endforeach()
  expect_only_job_files("batch ${day}")
endforeach()

foreach(round 1 2 3 4 5)
  set(commands "")
  foreach(second 1 2 3 4)
    list(APPEND commands COMMAND ${WINE_RUN} ${WINE_PREFIX} --timeout 60 ${WINDOWS_CONVERT} -q --trv
      --now "2021-02-0${round} 11:11:0${second}" "${windows_dir}\\J042.HVD")
  endforeach()
  execute_process(${commands} RESULTS_VARIABLE statuses ERROR_VARIABLE err)
  if(NOT statuses STREQUAL "0;0;0;0")
    string(APPEND problems "\nfour at once, round ${round}: exit statuses ${statuses}: ${err}")
  endif()
  run_of(J042 run)
  if(NOT run MATCHES "^02-0${round}-2021;11:11:0[1-4]$")
    string(APPEND problems "\nfour at once, round ${round}: J042 holds ${run}")
  endif()
  expect_only_job_files("four at once, round ${round}")
endforeach()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
