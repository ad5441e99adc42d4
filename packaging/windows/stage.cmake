cmake_policy(VERSION 3.25)
# Lays out the files of the Windows release as they are installed, in STAGE_DIR:
#   polnex.exe, polnex-convert.exe, README.txt (the users' README-users.txt, CR LF line ends),
#   terminal/64-bit/ansiterm.trm, terminal/32-bit/ansiterm.trm
# The setup program takes them from there and the zip file holds the same folder.
#   cmake -DSTAGE_DIR=... -DWINDOW_EXE=... -DCONVERT_EXE=... -DMODULE_64=... -DMODULE_32=...
#         -DREADME_USERS=README-users.txt -P stage.cmake
foreach(input WINDOW_EXE CONVERT_EXE MODULE_64 MODULE_32 README_USERS)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "the Windows release needs ${${input}}, which is not there")
  endif()
endforeach()

file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}/terminal/64-bit" "${STAGE_DIR}/terminal/32-bit")
file(COPY_FILE "${WINDOW_EXE}" "${STAGE_DIR}/polnex.exe")
file(COPY_FILE "${CONVERT_EXE}" "${STAGE_DIR}/polnex-convert.exe")
file(COPY_FILE "${MODULE_64}" "${STAGE_DIR}/terminal/64-bit/ansiterm.trm")
file(COPY_FILE "${MODULE_32}" "${STAGE_DIR}/terminal/32-bit/ansiterm.trm")

# Notepad and every Windows editor show CR LF text as lines.
file(READ "${README_USERS}" readme)
string(REPLACE "\r\n" "\n" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE "${STAGE_DIR}/README.txt" "${readme}")
