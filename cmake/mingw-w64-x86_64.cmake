# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and Qt need). scripts/windows.sh uses it for Qt and for the project.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
# Libraries and headers come from the MinGW root and from the cross-built prefixes (Qt, ICU)
# that VARNOKE_MINGW_PREFIXES names, separated by ":"; programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
if(DEFINED ENV{VARNOKE_MINGW_PREFIXES})
  string(REPLACE ":" ";" prefixes "$ENV{VARNOKE_MINGW_PREFIXES}")
  list(APPEND CMAKE_FIND_ROOT_PATH ${prefixes})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
