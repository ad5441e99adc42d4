cmake_policy(VERSION 3.25)
# What the setup's tests share: running the setup and its uninstaller silently under
# wine, reading the current user's registry, and collecting what is wrong.
# Every test script is called with
#   -DSETUP_EXE=... -DSTAGE_DIR=... (the files as installed) -DMODULE_32=... -DMODULE_64=...
#   -DWINE_RUN=scripts/wine-run -DWINE_PREFIX=... -DREG_VALUE=reg-value.exe
#   -DSTART_WINDOW=start-window.exe -DVERSION=4.2.6 -DWORK_DIR=...
# and, for the conversion, -DLINUX_CONVERT=... -DEXAMPLE_STEM=examples/SR12-A.

set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\POLNEX")
set(shell_folders_key "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders")
set(default_comm_dir "${WINE_PREFIX}/drive_c/pavlux/wpavlux")
set(problems "")

# One thing found wrong, kept for the end; a function, so that the text's
# backslashes (Windows paths) stay as they are.
function(problem text)
  set(problems "${problems}\n  ${text}" PARENT_SCOPE)
endfunction()

macro(finish)
  if(problems)
    message(FATAL_ERROR "${problems}")
  endif()
endmacro()

# A path of this machine as a Windows program under wine sees it (drive Z: is /).
function(windows_path out path)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# A Windows path under wine (drive C: of the prefix, or Z:) as a path of this machine.
function(unix_path out path)
  string(REPLACE "\\" "/" path "${path}")
  string(SUBSTRING "${path}" 0 2 drive)
  string(SUBSTRING "${path}" 2 -1 rest)
  string(TOUPPER "${drive}" drive)
  if(drive STREQUAL "C:")
    set(${out} "${WINE_PREFIX}/drive_c${rest}" PARENT_SCOPE)
  elseif(drive STREQUAL "Z:")
    set(${out} "${rest}" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "no Unix path for ${path}")
  endif()
endfunction()

# One program under wine; its exit status in `out`, its output in wine_out and wine_err.
function(wine out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=KYNE_POLNEX_DIR
      ${WINE_RUN} ${WINE_PREFIX} --timeout 120 ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out} "${status}" PARENT_SCOPE)
  set(wine_out "${stdout}" PARENT_SCOPE)
  set(wine_err "${stderr}" PARENT_SCOPE)
endfunction()

# Whether FILE holds exactly the bytes of TEXT (file(READ) as text drops CRs, so
# the comparison is made in hexadecimal); `out` is TRUE or FALSE.
function(file_holds out file text)
  set(${out} FALSE PARENT_SCOPE)
  if(EXISTS "${file}")
    file(READ "${file}" bytes HEX)
    string(HEX "${text}" want)
    if(bytes STREQUAL want)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# The value NAME of HKEY_CURRENT_USER\KEY (its default value for an empty NAME), or
# "<missing>".
function(reg_value out key name)
  wine(status ${REG_VALUE} "${key}" "${name}")
  if(status EQUAL 0)
    set(${out} "${wine_out}" PARENT_SCOPE)
  else()
    set(${out} "<missing>" PARENT_SCOPE)
  endif()
endfunction()

# The options /D= and _?= end the command line unquoted, blanks and all, as the
# setup's documentation asks: wine joins its arguments with single blanks, so the
# folder is handed over word by word.
function(unquoted_last out option folder)
  windows_path(path "${folder}")
  string(REPLACE " " ";" words "${option}${path}")
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

# The setup, silent, into FOLDER; an OPTION of its own before /D= when given (one
# argument, passed on as it is: a list would swallow its trailing backslash).
function(run_setup out folder)
  unquoted_last(destination "/D=" "${folder}")
  set(option)
  if(ARGC GREATER 2)
    set(option "${ARGV2}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=KYNE_POLNEX_DIR
      ${WINE_RUN} ${WINE_PREFIX} --timeout 120 ${SETUP_EXE} /S ${option} ${destination}
    RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out} "${status}" PARENT_SCOPE)
  set(wine_err "${stderr}" PARENT_SCOPE)
endfunction()

# The uninstaller of FOLDER, silent and waited for: an uninstaller started in its
# own folder copies itself elsewhere and returns at once; a copy started with _?=
# works on the folder named there and returns when it is done.
function(run_uninstall out folder)
  set(copy "${WORK_DIR}/uninstall-copy.exe")
  file(REMOVE "${copy}")
  if(NOT EXISTS "${folder}/uninstall.exe")
    set(${out} "no uninstall.exe in ${folder}" PARENT_SCOPE)
    return()
  endif()
  file(COPY_FILE "${folder}/uninstall.exe" "${copy}")
  unquoted_last(target "_?=" "${folder}")
  wine(status "${copy}" /S ${target})
  file(REMOVE "${copy}")
  set(${out} "${status}" PARENT_SCOPE)
endfunction()

# Every file of the release's layout is in FOLDER, byte for byte.
function(check_installed_files folder)
  file(GLOB_RECURSE staged RELATIVE "${STAGE_DIR}" "${STAGE_DIR}/*")
  foreach(name ${staged})
    if(NOT EXISTS "${folder}/${name}")
      problem("${name} is not installed in ${folder}")
    else()
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${STAGE_DIR}/${name}" "${folder}/${name}"
        RESULT_VARIABLE differ)
      if(differ)
        problem("${folder}/${name} differs from the release's ${name}")
      endif()
    endif()
  endforeach()
  if(NOT EXISTS "${folder}/uninstall.exe")
    problem("no uninstall.exe in ${folder}")
  endif()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

# The processor a Windows program file is built for, as its PE header names it:
# "14c" (32-bit x86) or "8664" (x86-64).
function(pe_machine out file)
  file(READ "${file}" lfanew OFFSET 60 LIMIT 4 HEX)
  string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" lfanew "${lfanew}")
  math(EXPR offset "0x${lfanew}")
  file(READ "${file}" header OFFSET ${offset} LIMIT 6 HEX)
  if(NOT header MATCHES "^50450000(..)(..)$")
    set(${out} "not a PE file" PARENT_SCOPE)
    return()
  endif()
  math(EXPR machine "0x${CMAKE_MATCH_2}${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" machine "${machine}")
  set(${out} "${machine}" PARENT_SCOPE)
endfunction()

# TEXT in the Windows-1252 code page, as the setup writes polnex.ini (single-byte
# text in the ANSI code page, which is Windows-1252 in the tests' wine): the letters
# outside ASCII that the tests' folder names use.
function(ansi out text)
  foreach(pair "Ä|196" "Ö|214" "Ü|220" "ß|223" "ä|228" "ö|246" "ü|252")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 letter)
    list(GET pair 1 code)
    string(ASCII ${code} byte)
    string(REPLACE "${letter}" "${byte}" text "${text}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The settings file a new installation gets: the user's documents, the
# communications program's folder COMM (a Windows path with no trailing backslash)
# and its settings file, with CR LF.
function(expected_settings out comm)
  reg_value(documents "${shell_folders_key}" "Personal")
  ansi(text "${documents}\\\r\n${comm}\\\r\nserver.pvx\r\n")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A fresh communications program's folder for each test: no module from an earlier one.
function(clear_comm_dir)
  file(REMOVE_RECURSE "${default_comm_dir}")
endfunction()
