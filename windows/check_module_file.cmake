cmake_policy(VERSION 3.25)
# The Windows module files as the MinGW tools list them, one per architecture:
# exactly the eight exports with their ordinals under the name "ansiterm.trm", no
# MinGW runtime DLL among the imports, the dialog template TERMDLGBOX as the host
# finds it and the version strings. The converter program needs no runtime DLL
# either.
#   cmake -DMODULES=a.trm|b.trm -DOBJDUMPS=objdump64|objdump32 -DWINDRESES=windres64|windres32
#         -DPROGRAM=polnex-convert.exe -P check_module_file.cmake
string(REPLACE "|" ";" modules "${MODULES}")
string(REPLACE "|" ";" objdumps "${OBJDUMPS}")
string(REPLACE "|" ";" windreses "${WINDRESES}")

set(expected_exports
  "CloseTerm@103;GetTermConfig@105;OpenTerm@102;ProcessTermChar@106;ProcessTermKey@107;SetupTerm@100;TermDlgProc@1;WriteTerm@101")
set(system_dlls "KERNEL32.dll;USER32.dll;msvcrt.dll")

set(expected_dialog [[
"TERMDLGBOX" DIALOG 36, 36, 150, 74
STYLE 0x80c800c0
CAPTION "ANSI (IBM-PC) Terminal Settings"
FONT 8, "Helv"
BEGIN
CONTROL "Auto &New Line", 100, "BUTTON", 0x50030003, 8, 8, 94, 12
CONTROL "&Local Echo", 101, "BUTTON", 0x50030003, 8, 20, 94, 12
CONTROL "Auto Line &Wrap", 102, "BUTTON", 0x50030003, 8, 32, 94, 12
CONTROL "&OK", 1, "BUTTON", 0x50030001, 10, 52, 40, 14
CONTROL "Cancel", 2, "BUTTON", 0x50030000, 60, 52, 40, 14
END]])
set(expected_versions
  [[VALUE "FileDescription", "Pavlux for Windows ANSI (IBM-PC) Terminal Emulation Module"]]
  [[VALUE "FileVersion", "0.80"]]
  [[VALUE "ProductName", "Pavlux for Windows"]]
  [[VALUE "ProductVersion", "0.80"]]
  [[FILEVERSION 0, 80, 0, 0]]
  [[PRODUCTVERSION 0, 80, 0, 0]])

set(problems "")

# The DLLs a file imports, as a list.
function(imported_dlls listing out)
  string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${listing}")
  list(TRANSFORM lines REPLACE "DLL Name: " "")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(check_system_imports file listing)
  imported_dlls("${listing}" dlls)
  foreach(dll ${dlls})
    if(NOT dll IN_LIST system_dlls)
      set(problems "${problems}\n${file} imports ${dll}, which a Windows machine does not have" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

list(LENGTH modules count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET modules ${i} module)
  list(GET objdumps ${i} objdump)
  list(GET windreses ${i} windres)
  if(NOT EXISTS ${module})
    string(APPEND problems "\n${module} was not built")
    continue()
  endif()

  execute_process(COMMAND ${objdump} -p ${module} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    string(APPEND problems "\n${objdump} cannot list ${module}")
    continue()
  endif()
  string(REGEX MATCH "Ordinal Base[ \t]+([0-9]+)" _ "${listing}")
  set(base ${CMAKE_MATCH_1})
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([ \t]+\\[[ 0-9]+\\] [A-Za-z_@0-9]+\n)*)" _ "${listing}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z_@0-9]+" entries "${CMAKE_MATCH_1}")
  set(exports "")
  foreach(entry ${entries})
    string(REGEX MATCH "\\[ *([0-9]+)\\] (.+)" _ "${entry}")
    math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
    list(APPEND exports "${CMAKE_MATCH_2}@${ordinal}")
  endforeach()
  list(SORT exports)
  if(NOT exports STREQUAL expected_exports)
    string(APPEND problems "\n${module} exports [${exports}], expected [${expected_exports}]")
  endif()
  if(NOT listing MATCHES "\nName[ \t]+[0-9a-f]+ ansiterm\\.trm\n")
    string(APPEND problems "\n${module}: the export table does not name ansiterm.trm")
  endif()
  check_system_imports(${module} "${listing}")

  execute_process(COMMAND ${windres} -i ${module} -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE failed)
  if(failed)
    string(APPEND problems "\n${windres} cannot list the resources of ${module}")
    continue()
  endif()
  string(REGEX REPLACE "\n[ \t]+" "\n" resources "${resources}")
  string(FIND "${resources}" "${expected_dialog}" at)
  if(at EQUAL -1)
    string(APPEND problems "\n${module}: no dialog template TERMDLGBOX as expected in\n${resources}")
  endif()
  foreach(line ${expected_versions})
    string(FIND "${resources}" "${line}" at)
    if(at EQUAL -1)
      string(APPEND problems "\n${module}: the version record lacks ${line}")
    endif()
  endforeach()
endforeach()

list(GET objdumps 0 objdump)
execute_process(COMMAND ${objdump} -p ${PROGRAM} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  string(APPEND problems "\n${objdump} cannot list ${PROGRAM}")
else()
  check_system_imports(${PROGRAM} "${listing}")
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
