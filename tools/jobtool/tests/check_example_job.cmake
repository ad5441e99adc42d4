# The example job's binary files are generated from its description; they must be
# exactly what the description makes today, so the two never drift apart.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${MAKEJOB} ${EXAMPLES}/${JOB}.job.txt ${WORK_DIR}/${JOB}
  RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "polnex-makejob failed on the example job: ${err}")
endif()
foreach(ext HVD CTX RTX)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
      ${WORK_DIR}/${JOB}.${ext} ${EXAMPLES}/${JOB}.${ext}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "examples/${JOB}.${ext} differs from what examples/${JOB}.job.txt makes; "
      "regenerate it with: polnex-makejob examples/${JOB}.job.txt examples/${JOB}")
  endif()
endforeach()
