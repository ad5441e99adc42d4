cmake_policy(VERSION 3.25)
# A silent installation for the current user into a folder whose name has a blank
# and a letter outside ASCII: every file in place, the settings file the window
# needs before its first start, the variable, the Start menu entry, the uninstall
# entry and the terminal module in the communications program's default folder;
# then the installed converter at work on the example job, byte for
# byte as the Linux converter (the window: setup_window_test.cmake); and without /D=
# the default folder, %LOCALAPPDATA%\Programs\POLNEX.
# Arguments: setup_common.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/setup_common.cmake)

set(folder "${WORK_DIR}/Vermessung Müller/POLNEX")
windows_path(win_folder "${folder}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/Vermessung Müller")
clear_comm_dir()

run_setup(status "${folder}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the setup ended with exit status ${status}: ${wine_err}")
endif()

check_installed_files("${folder}")
pe_machine(machine "${folder}/terminal/32-bit/ansiterm.trm")
if(NOT machine STREQUAL "14c")
  problem("terminal/32-bit/ansiterm.trm is built for ${machine}, not 32-bit x86 (14c)")
endif()
pe_machine(machine "${folder}/terminal/64-bit/ansiterm.trm")
if(NOT machine STREQUAL "8664")
  problem("terminal/64-bit/ansiterm.trm is built for ${machine}, not x86-64 (8664)")
endif()
pe_machine(machine "${SETUP_EXE}")
if(NOT machine STREQUAL "8664")
  problem("the setup program is built for ${machine}, not x86-64 (8664)")
endif()

# The communications program loads the 32-bit module from its own folder.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${MODULE_32}" "${default_comm_dir}/ansiterm.trm"
  RESULT_VARIABLE differ)
if(differ)
  problem("c:\\pavlux\\wpavlux\\ansiterm.trm is not the 32-bit module")
endif()

expected_settings(settings "c:\\pavlux\\wpavlux")
file_holds(same "${folder}/polnex.ini" "${settings}")
if(NOT same)
  file(READ "${folder}/polnex.ini" written HEX)
  problem("polnex.ini is [${written}] (hexadecimal), not [${settings}] with CR LF")
endif()
if(EXISTS "${folder}/polnex.ini.new")
  problem("polnex.ini.new was left behind")
endif()

reg_value(variable "Environment" "KYNE_POLNEX_DIR")
if(NOT variable STREQUAL win_folder)
  problem("KYNE_POLNEX_DIR is ${variable}, not ${win_folder}")
endif()

# The uninstall entry, value by value.
set(expected_entry
  "DisplayName=POLNEX ${VERSION}"
  "DisplayVersion=${VERSION}"
  "InstallLocation=${win_folder}"
  "UninstallString=\"${win_folder}\\uninstall.exe\""
  "QuietUninstallString=\"${win_folder}\\uninstall.exe\" /S"
  "TerminalModule=c:\\pavlux\\wpavlux\\ansiterm.trm"
  "DisplayIcon=${win_folder}\\polnex.exe,0")
foreach(pair ${expected_entry})
  string(FIND "${pair}" "=" at)
  string(SUBSTRING "${pair}" 0 ${at} name)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${pair}" ${at} -1 want)
  reg_value(value "${uninstall_key}" "${name}")
  if(NOT value STREQUAL want)
    problem("uninstall entry: ${name} is [${value}], not [${want}]")
  endif()
endforeach()
reg_value(publisher "${uninstall_key}" "Publisher")
if(publisher STREQUAL "<missing>" OR publisher STREQUAL "")
  problem("uninstall entry: no Publisher")
endif()
reg_value(size "${uninstall_key}" "EstimatedSize")
if(NOT size MATCHES "^[0-9]+$" OR size LESS 1000)
  problem("uninstall entry: EstimatedSize is ${size}, not the installed kilobytes")
endif()

# The raw observation files open in the window: its file type, "Open with" and, with
# no other program registered for .hvd in the prefix, the double-click.
set(open_command "\"${win_folder}\\polnex.exe\" \"%1\"")
set(expected_types
  "Software\\Classes\\.hvd||POLNEX.Job"
  "Software\\Classes\\.hvd\\OpenWithProgids|POLNEX.Job|"
  "Software\\Classes\\POLNEX.Job\\shell\\open\\command||${open_command}"
  "Software\\Classes\\POLNEX.Job\\DefaultIcon||${win_folder}\\polnex.exe,0"
  "Software\\Classes\\Applications\\polnex.exe\\shell\\open\\command||${open_command}"
  "Software\\Classes\\Applications\\polnex.exe\\SupportedTypes|.hvd|")
foreach(entry ${expected_types})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 key)
  list(GET fields 1 name)
  list(GET fields 2 want)
  reg_value(value "${key}" "${name}")
  if(NOT value STREQUAL want)
    problem("file type: HKCU\\${key} [${name}] is [${value}], not [${want}]")
  endif()
endforeach()

# The example job in a project folder of the same kind of name: the installed
# converter against the Linux one, with the clock fixed.
get_filename_component(job ${EXAMPLE_STEM} NAME)
set(linux_dir "${WORK_DIR}/linux")
set(windows_dir "${WORK_DIR}/Vermessung Müller/Jobs 2026")
file(GLOB job_files "${EXAMPLE_STEM}.*")
file(MAKE_DIRECTORY "${linux_dir}" "${windows_dir}")
file(COPY ${job_files} DESTINATION "${linux_dir}")
file(COPY ${job_files} DESTINATION "${windows_dir}")
set(clock --trv --now "2001-02-03 04:05:06" -q)
execute_process(COMMAND ${LINUX_CONVERT} ${clock} "${linux_dir}/${job}.hvd"
  RESULT_VARIABLE linux_status ERROR_VARIABLE linux_err)
windows_path(win_job "${windows_dir}/${job}.hvd")
wine(windows_status "${folder}/polnex-convert.exe" ${clock} "${win_job}")
if(NOT linux_status EQUAL 0 OR NOT windows_status EQUAL 0)
  problem("conversion: exit status ${windows_status} installed (${wine_err}), ${linux_status} on Linux (${linux_err})")
endif()
file(GLOB linux_files RELATIVE "${linux_dir}" "${linux_dir}/*")
file(GLOB windows_files RELATIVE "${windows_dir}" "${windows_dir}/*")
list(SORT linux_files)
list(SORT windows_files)
if(NOT linux_files STREQUAL windows_files)
  problem("conversion: files [${windows_files}] installed, [${linux_files}] on Linux")
endif()
foreach(name ${linux_files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${linux_dir}/${name}" "${windows_dir}/${name}"
    RESULT_VARIABLE differ)
  if(differ)
    problem("conversion: ${name} differs between the installed converter and the Linux one")
  endif()
endforeach()

reg_value(programs "${shell_folders_key}" "Programs")
unix_path(programs "${programs}")
if(NOT EXISTS "${programs}/POLNEX.lnk")
  problem("no Start menu entry ${programs}/POLNEX.lnk")
else()
  # The shortcut names its target in UTF-16 or in the ANSI code page.
  file(READ "${programs}/POLNEX.lnk" shortcut HEX)
  string(HEX "polnex.exe" target)
  string(REGEX REPLACE "(..)" "\\100" target_utf16 "${target}")
  if(NOT shortcut MATCHES "${target_utf16}" AND NOT shortcut MATCHES "${target}")
    problem("the Start menu entry does not start polnex.exe")
  endif()
endif()

run_uninstall(status "${folder}")
if(NOT status EQUAL 0)
  problem("the uninstaller ended with exit status ${status}")
endif()
foreach(key "Software\\Classes\\POLNEX.Job\\shell\\open\\command"
    "Software\\Classes\\Applications\\polnex.exe\\shell\\open\\command" "Software\\Classes\\.hvd")
  reg_value(value "${key}" "")
  if(NOT value STREQUAL "<missing>")
    problem("after the uninstaller: HKCU\\${key} is still [${value}]")
  endif()
endforeach()

# Without /D= (and no earlier installation) the setup goes to the user's own
# programs folder, %LOCALAPPDATA%\Programs\POLNEX.
reg_value(local "${shell_folders_key}" "Local AppData")
unix_path(local "${local}")
set(default_folder "${local}/Programs/POLNEX")
file(REMOVE_RECURSE "${default_folder}")
wine(status ${SETUP_EXE} /S /NOTERMINAL)
if(NOT status EQUAL 0 OR NOT EXISTS "${default_folder}/polnex-convert.exe")
  problem("without /D=: nothing installed in ${default_folder} (exit status ${status})")
endif()
run_uninstall(status "${default_folder}")
file(REMOVE_RECURSE "${default_folder}")
finish()
