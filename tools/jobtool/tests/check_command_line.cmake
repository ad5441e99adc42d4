# polnex-makejob's exit codes and messages: 0 when written, 1 for a faulty
# description or an unreadable file, 2 for a usage error.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(expect_run code stderr_pattern)
  execute_process(COMMAND ${MAKEJOB} ${ARGN}
    RESULT_VARIABLE result ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT result EQUAL code)
    message(FATAL_ERROR "polnex-makejob ${ARGN}: exit ${result}, expected ${code}\n${err}")
  endif()
  if(NOT err MATCHES "${stderr_pattern}")
    message(FATAL_ERROR "polnex-makejob ${ARGN}: message '${err}' does not match '${stderr_pattern}'")
  endif()
endfunction()

expect_run(2 "^usage: polnex-makejob DESCRIPTION.txt STEM")
expect_run(2 "^usage: " ${WORK_DIR}/a.txt)
expect_run(1 "cannot read \".*/missing.txt\"" ${WORK_DIR}/missing.txt ${WORK_DIR}/job)

file(WRITE ${WORK_DIR}/bad.txt "setup 1001\nsideshot 1002 hz 12.x\n")
expect_run(1 "bad.txt: line 2: '12.x' is not a decimal number \\(an angle\\)"
  ${WORK_DIR}/bad.txt ${WORK_DIR}/bad)
if(EXISTS ${WORK_DIR}/bad.HVD)
  message(FATAL_ERROR "a faulty description wrote a file")
endif()

file(WRITE ${WORK_DIR}/good.txt "setup 1001 ht 1.5\npoint 1001 \"EP\"\n")
expect_run(0 "^$" ${WORK_DIR}/good.txt ${WORK_DIR}/good)
file(SIZE ${WORK_DIR}/good.HVD hvd_size)
file(SIZE ${WORK_DIR}/good.CTX ctx_size)
if(NOT hvd_size EQUAL 18 OR NOT ctx_size EQUAL 210 OR EXISTS ${WORK_DIR}/good.RTX)
  message(FATAL_ERROR "good job: HVD ${hvd_size} bytes, CTX ${ctx_size} bytes")
endif()

expect_run(1 "cannot write \".*/no/dir/job.HVD\"" ${WORK_DIR}/good.txt ${WORK_DIR}/no/dir/job)
