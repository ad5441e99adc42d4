cmake_policy(VERSION 3.25)
# Where the terminal module goes, case by case, in silent installations: the
# folder named by /COMMDIR= (with or without a trailing backslash), which a new
# polnex.ini then names on line 2; nowhere with /NOTERMINAL; no installation at
# all for a folder that is not a full path; a module that was there before is kept
# aside and put back by the uninstaller; a second setup naming another folder moves
# the module; and a folder the module cannot be copied into fails the setup, not
# POLNEX.
# Arguments: setup_common.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/setup_common.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
set(comm "${WORK_DIR}/Funk Übertragung")
windows_path(win_comm "${comm}")
windows_path(win_default "${default_comm_dir}")

# case: folder the module must be in ("" for none) | line 2 of polnex.ini | setup option
# (a case whose option ends in a backslash stays last: a backslash before the list
# separator would join it to the next)
set(cases
  "named folder|${comm}|${win_comm}|/COMMDIR=${win_comm}"
  "no terminal module||c:\\pavlux\\wpavlux|/NOTERMINAL"
  "named folder, trailing backslash|${comm}|${win_comm}|/COMMDIR=${win_comm}\\")
set(number 0)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 label)
  list(GET fields 1 module_dir)
  list(GET fields 2 line2)
  list(GET fields 3 option)
  math(EXPR number "${number} + 1")
  set(folder "${WORK_DIR}/install ${number}")
  clear_comm_dir()
  file(REMOVE_RECURSE "${comm}")

  run_setup(status "${folder}" "${option}")
  if(NOT status EQUAL 0)
    problem("${label}: the setup ended with exit status ${status}")
    continue()
  endif()
  expected_settings(settings "${line2}")
  file_holds(same "${folder}/polnex.ini" "${settings}")
  if(NOT same)
    problem("${label}: polnex.ini is not [${settings}] with CR LF")
  endif()
  reg_value(recorded "${uninstall_key}" "TerminalModule")
  foreach(dir "${comm}" "${default_comm_dir}")
    if(dir STREQUAL module_dir)
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${MODULE_32}" "${dir}/ansiterm.trm"
        RESULT_VARIABLE differ)
      if(differ)
        problem("${label}: ${dir}/ansiterm.trm is not the 32-bit module")
      endif()
      windows_path(want "${dir}/ansiterm.trm")
      if(NOT recorded STREQUAL want)
        problem("${label}: the uninstall entry names the module [${recorded}], not [${want}]")
      endif()
    elseif(EXISTS "${dir}/ansiterm.trm")
      problem("${label}: a module was copied into ${dir} too")
    endif()
  endforeach()
  if(module_dir STREQUAL "" AND NOT recorded STREQUAL "<missing>")
    problem("${label}: the uninstall entry names a module [${recorded}]")
  endif()

  run_uninstall(status "${folder}")
  if(NOT status EQUAL 0)
    problem("${label}: the uninstaller ended with exit status ${status}")
  endif()
  if(module_dir AND EXISTS "${module_dir}/ansiterm.trm")
    problem("${label}: the uninstaller left ${module_dir}/ansiterm.trm")
  endif()
endforeach()

# A folder that is not a full path would put the module wherever the setup was
# started: refused before anything is installed.
set(folder "${WORK_DIR}/install relative")
run_setup(status "${folder}" "/COMMDIR=pavlux\\wpavlux")
if(NOT status EQUAL 2)
  problem("relative /COMMDIR=: the setup ended with exit status ${status}, not 2")
endif()
if(EXISTS "${folder}")
  problem("relative /COMMDIR=: the setup installed into ${folder} all the same")
endif()

# The communications program's own module is kept aside while ours is in use.
clear_comm_dir()
file(MAKE_DIRECTORY "${default_comm_dir}")
file(WRITE "${default_comm_dir}/ansiterm.trm" "the module that came with the communications program")
set(folder "${WORK_DIR}/install over a module")
run_setup(status "${folder}")
file(READ "${default_comm_dir}/ansiterm.trm.before-POLNEX" kept)
if(NOT status EQUAL 0 OR NOT kept STREQUAL "the module that came with the communications program")
  problem("earlier module: not kept aside as ansiterm.trm.before-POLNEX (exit status ${status})")
endif()
# A second run of the setup replaces its own copy and keeps the earlier one as it is.
run_setup(status "${folder}")
file(READ "${default_comm_dir}/ansiterm.trm.before-POLNEX" kept)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${MODULE_32}" "${default_comm_dir}/ansiterm.trm"
  RESULT_VARIABLE differ)
if(NOT status EQUAL 0 OR differ OR NOT kept STREQUAL "the module that came with the communications program")
  problem("earlier module: a second setup run did not keep it aside (exit status ${status})")
endif()
run_uninstall(status "${folder}")
file(READ "${default_comm_dir}/ansiterm.trm" restored)
if(NOT status EQUAL 0 OR NOT restored STREQUAL "the module that came with the communications program")
  problem("earlier module: the uninstaller did not put it back (exit status ${status})")
endif()
if(EXISTS "${default_comm_dir}/ansiterm.trm.before-POLNEX")
  problem("earlier module: ansiterm.trm.before-POLNEX left behind")
endif()
clear_comm_dir()

# A second setup that names another folder moves the module: the first copy goes,
# and the uninstaller then removes the second.
set(folder "${WORK_DIR}/install moved")
run_setup(status "${folder}")
run_setup(status_again "${folder}" "/COMMDIR=${win_comm}")
if(NOT status EQUAL 0 OR NOT status_again EQUAL 0)
  problem("moved module: the setups ended with exit status ${status} and ${status_again}")
endif()
if(EXISTS "${default_comm_dir}/ansiterm.trm" OR NOT EXISTS "${comm}/ansiterm.trm")
  problem("moved module: not moved from c:\\pavlux\\wpavlux to ${comm}")
endif()
run_uninstall(status "${folder}")
if(EXISTS "${comm}/ansiterm.trm")
  problem("moved module: the uninstaller left ${comm}/ansiterm.trm")
endif()

# A communications folder the module cannot be copied into (here a file stands
# where the folder should be, as good as a folder the user may not write): the setup
# fails with exit status 2, and POLNEX itself stays installed and uninstallable.
set(blocked "${WORK_DIR}/Funk blockiert")
windows_path(win_blocked "${blocked}")
file(WRITE "${blocked}" "a file, not a folder")
set(folder "${WORK_DIR}/install blocked")
run_setup(status "${folder}" "/COMMDIR=${win_blocked}")
if(NOT status EQUAL 2)
  problem("folder not usable: the setup ended with exit status ${status}, not 2")
endif()
reg_value(recorded "${uninstall_key}" "TerminalModule")
reg_value(location "${uninstall_key}" "InstallLocation")
windows_path(win_folder "${folder}")
if(NOT recorded STREQUAL "<missing>" OR NOT location STREQUAL win_folder)
  problem("folder not usable: the uninstall entry names [${location}] and the module [${recorded}]")
endif()
run_uninstall(status "${folder}")
if(NOT status EQUAL 0 OR EXISTS "${folder}/polnex-convert.exe")
  problem("folder not usable: the installation was not uninstallable (exit status ${status})")
endif()
finish()
