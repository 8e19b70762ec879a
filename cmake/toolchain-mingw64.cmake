# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the -posix
# variant: std::thread and friends need it) and runs the built programs,
# tests included, under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVANE_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MORVANE_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MORVANE_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# The dependencies built for Windows live in a prefix of their own
# (MORVANE_WIN_DEPS_PREFIX, set by scripts/build_windows.sh).
set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_MINGW_TRIPLE} ${MORVANE_WIN_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# /usr/bin/wine prints a hint about the missing 32-bit loader on every call.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
