cmake_policy(VERSION 3.25)
# The Windows converter under wine against the Linux converter on one job: the same
# runs on two copies of the job must leave byte-identical files, end with the same
# exit status and say the same on stderr. The Windows copy is reached by its
# Windows path (drive Z: is the root of this machine) in a folder whose name has a
# blank and a letter outside ASCII, as office folders often do.
#
# Runs, in order, on both copies:
#   1. --trv with a fixed clock: builds STEM.pf from STEM.CTX, writes STEM.obs and STEM.TRV;
#   2. the point-feature file is edited (as the feature editor would), then --trv
#      --metric --prefix P: the edited STEM.pf is kept and used, not built again;
#   3. a job that does not exist: the same failure.
#
#   cmake -DJOB_STEM=path/without/extension -DLINUX_CONVERT=... -DWINDOWS_CONVERT=...exe
#         -DMAKEJOB=... -DWINE_RUN=scripts/wine-run -DWINE_PREFIX=... -DWORK_DIR=...
#         -P compare_converter.cmake
get_filename_component(job ${JOB_STEM} NAME)
set(folder "Vermessung Müller")
set(linux_dir "${WORK_DIR}/linux/${folder}")
set(windows_dir "${WORK_DIR}/windows/${folder}")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY "${linux_dir}" "${windows_dir}")

# The job's raw files, whatever the case of their extensions; else its description.
file(GLOB candidates "${JOB_STEM}.*")
set(raw_files "")
foreach(candidate ${candidates})
  get_filename_component(ext ${candidate} LAST_EXT)
  string(TOLOWER "${ext}" ext)
  if(ext MATCHES "^\\.(hvd|ctx|rtx)$")
    list(APPEND raw_files ${candidate})
  endif()
endforeach()
if(raw_files)
  file(COPY ${raw_files} DESTINATION "${linux_dir}")
  file(COPY ${raw_files} DESTINATION "${windows_dir}")
elseif(EXISTS ${JOB_STEM}.job.txt)
  foreach(dir "${linux_dir}" "${windows_dir}")
    execute_process(COMMAND ${MAKEJOB} ${JOB_STEM}.job.txt "${dir}/${job}"
      RESULT_VARIABLE failed ERROR_VARIABLE err)
    if(failed)
      message(FATAL_ERROR "polnex-makejob cannot make ${job}: ${err}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "no raw files and no description for ${JOB_STEM}")
endif()

string(REPLACE "/" "\\" windows_path "${windows_dir}")
set(windows_path "Z:${windows_path}")

set(problems "")

# Messages name paths in double quotes; only the file name is compared, and CR LF
# is a line end like LF.
function(comparable text out)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REGEX REPLACE "\"[^\"]*[/\\\\]([^\"/\\\\]*)\"" "\"\\1\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(listing dir out)
  file(GLOB names RELATIVE "${dir}" "${dir}/*" "${dir}/.*")
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# One run on both copies; `file` is the job file name given to the program.
function(run_both label file)
  set(options ${ARGN})
  execute_process(COMMAND ${LINUX_CONVERT} ${options} "${linux_dir}/${file}"
    RESULT_VARIABLE linux_status OUTPUT_VARIABLE linux_out ERROR_VARIABLE linux_err)
  execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} --timeout 60 ${WINDOWS_CONVERT} ${options} "${windows_path}\\${file}"
    RESULT_VARIABLE windows_status OUTPUT_VARIABLE windows_out ERROR_VARIABLE windows_err)
  set(found "")
  if(NOT linux_status STREQUAL windows_status)
    string(APPEND found "\n${label}: exit status ${windows_status} on Windows, ${linux_status} on Linux\n"
      "  Windows said: ${windows_err}\n  Linux said: ${linux_err}")
  endif()
  comparable("${linux_err}" linux_err)
  comparable("${windows_err}" windows_err)
  if(NOT linux_err STREQUAL windows_err)
    string(APPEND found "\n${label}: stderr differs\n  Windows: ${windows_err}\n  Linux:   ${linux_err}")
  endif()
  listing("${linux_dir}" linux_files)
  listing("${windows_dir}" windows_files)
  if(NOT linux_files STREQUAL windows_files)
    string(APPEND found "\n${label}: files [${windows_files}] on Windows, [${linux_files}] on Linux")
  endif()
  foreach(name ${linux_files})
    if(EXISTS "${windows_dir}/${name}")
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${linux_dir}/${name}" "${windows_dir}/${name}"
        RESULT_VARIABLE differ)
      if(differ)
        string(APPEND found "\n${label}: ${name} differs between Windows and Linux")
      endif()
    endif()
  endforeach()
  set(problems "${problems}${found}" PARENT_SCOPE)
endfunction()

set(clock --now "2001-02-03 04:05:06" -q)

run_both("first conversion" ${job}.hvd --trv ${clock})
if(NOT EXISTS "${linux_dir}/${job}.obs")
  string(APPEND problems "\nthe first conversion wrote no ${job}.obs")
endif()

# An edit of the point features: the first entry's line gets a longer comment.
set(edited "")
if(EXISTS "${linux_dir}/${job}.pf")
  file(READ "${linux_dir}/${job}.pf" features)
  string(FIND "${features}" "\n" line_end)
  if(line_end GREATER 0)
    math(EXPR before "${line_end} - 1")
    string(SUBSTRING "${features}" ${before} 1 last)
    if(last STREQUAL "\r")
      set(line_end ${before})
    endif()
    string(SUBSTRING "${features}" 0 ${line_end} head)
    string(SUBSTRING "${features}" ${line_end} -1 tail)
    set(edited "${head} EDITED${tail}")
    file(WRITE "${linux_dir}/${job}.pf" "${edited}")
    file(WRITE "${windows_dir}/${job}.pf" "${edited}")
  endif()
endif()

run_both("second conversion" ${job}.hvd --trv --metric --prefix P ${clock})
if(edited)
  foreach(dir "${linux_dir}" "${windows_dir}")
    file(READ "${dir}/${job}.pf" features)
    if(NOT features STREQUAL edited)
      string(APPEND problems "\nthe second conversion did not keep the edited ${dir}/${job}.pf")
    endif()
  endforeach()
endif()

run_both("missing job" missing.hvd ${clock})

if(problems)
  message(FATAL_ERROR "${job}:${problems}")
endif()
