cmake_policy(VERSION 3.25)
# The layers as the build keeps them, tried on a scratch copy of the sources: the copy
# builds as it is; an include of a layer above, planted in a library or a test, stops
# the build at that include; a library linked from a layer below, or the whole
# converter/ named as an include folder, stops the configure with a message naming it.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DC=... -P upward_include_test.cmake
foreach(input SOURCE_DIR WORK_DIR CXX C)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "upward_include_test.cmake needs -D${input}=")
  endif()
endforeach()

set(src ${WORK_DIR}/src)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${src})
foreach(part CMakeLists.txt cmake converter tools ansiterm windows packaging)
  file(COPY ${SOURCE_DIR}/${part} DESTINATION ${src})
endforeach()

function(configure out_result out_output)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${src} -B ${build} -G Ninja -DCMAKE_BUILD_TYPE=Debug
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${C}
      -DPOLNEX_WERROR=ON -DPOLNEX_WITH_SHELL=OFF -DPOLNEX_WINDOWS=OFF
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

function(build_target out_result out_output target)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target ${target} -j 4
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

configure(result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the scratch copy does not configure:\n${output}")
endif()

# Planted includes: FILE (under converter/), the include, the target that compiles it.
set(cases
  "formats/obs.cpp|core/run_context.h|polnex_formats"
  "core/notes.cpp|files/job.h|polnex_core"
  "files/job.cpp|cli/cli_options.h|polnex_files"
  "files/job.cpp|window/form1.h|polnex_files"
  "core/tests/notes_test.cpp|files/run.h|notes_test"
  "formats/tests/obs_test.cpp|testing/recording_progress.h|obs_test")

set(targets "")
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 2 target)
  list(APPEND targets ${target})
endforeach()
list(REMOVE_DUPLICATES targets)
foreach(target ${targets})
  build_target(result output ${target})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${target} does not build in the scratch copy as it is:\n${output}")
  endif()
endforeach()

set(failures "")
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 header)
  list(GET fields 2 target)
  set(path ${src}/converter/${file})
  file(READ ${path} original)
  file(APPEND ${path} "#include \"${header}\"\n")
  build_target(result output ${target})
  file(WRITE ${path} "${original}")
  # The include of a layer above is not found (the last case: the test support
  # included from formats' tests reaches for the core in its turn), in the words of
  # either compiler: gcc's "x.h: No such file or directory", clang's "'x.h' file not found".
  if(result EQUAL 0)
    string(APPEND failures "${file} including \"${header}\": ${target} still builds\n")
  elseif(NOT output MATCHES "fatal error: ([A-Za-z0-9_/]+\\.h: No such file or directory|'[A-Za-z0-9_/]+\\.h' file not found)")
    string(APPEND failures "${file} including \"${header}\": ${target} fails for another reason:\n${output}\n")
  endif()
endforeach()

# The configure's own checks, each on a changed CMakeLists.txt.
set(config_cases
  "core|target_link_libraries(polnex_core PRIVATE polnex_files)|polnex_core .*links polnex_files"
  "formats|target_include_directories(polnex_formats PUBLIC \${PROJECT_SOURCE_DIR}/converter)|polnex_formats .*names the include folder")
foreach(case ${config_cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 folder)
  list(GET fields 1 line)
  list(GET fields 2 expected)
  set(path ${src}/converter/${folder}/CMakeLists.txt)
  file(READ ${path} original)
  file(APPEND ${path} "${line}\n")
  configure(result output)
  file(WRITE ${path} "${original}")
  string(REGEX REPLACE "[ \n]+" " " output_flat "${output}")
  if(result EQUAL 0)
    string(APPEND failures "converter/${folder} with ${line}: the configure goes through\n")
  elseif(NOT output_flat MATCHES "${expected}")
    string(APPEND failures "converter/${folder} with ${line}: the configure stops for another reason:\n${output}\n")
  endif()
endforeach()

# A folder of converter/ that the table does not name.
file(MAKE_DIRECTORY ${src}/converter/unlisted)
file(WRITE ${src}/converter/unlisted/unlisted.cpp "int Unlisted() { return 0; }\n")
file(WRITE ${src}/converter/unlisted/CMakeLists.txt "add_library(polnex_unlisted STATIC unlisted.cpp)\n")
file(READ ${src}/converter/CMakeLists.txt original)
string(REPLACE "polnex_enforce_layers()" "add_subdirectory(unlisted)\npolnex_enforce_layers()"
       planted "${original}")
file(WRITE ${src}/converter/CMakeLists.txt "${planted}")
configure(result output)
file(WRITE ${src}/converter/CMakeLists.txt "${original}")
string(REGEX REPLACE "[ \n]+" " " output_flat "${output}")
if(result EQUAL 0)
  string(APPEND failures "converter/unlisted without a line in the table: the configure goes through\n")
elseif(NOT output_flat MATCHES "converter/unlisted has no layer")
  string(APPEND failures "converter/unlisted: the configure stops for another reason:\n${output}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
