# What both Windows cross builds share; the toolchain files set MINGW_TRIPLET and
# CMAKE_SYSTEM_PROCESSOR first. Debian's MinGW-w64, the -posix variant (it has
# std::thread and std::mutex). Every program and module is linked statically so that
# it needs no MinGW runtime library beside it.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# GCC 12's -Wrestrict misfires on std::string::insert once it is inlined at -O2
# (GCC bug 105651); the standard library's code is not ours to change.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
