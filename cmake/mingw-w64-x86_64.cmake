# The Windows console program is built with Debian's mingw-w64 cross compiler
# (x86-64, the posix thread model: the win32 one has no std::thread). Used by
# platform/windows for its own build of this tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DRIVOLUX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${DRIVOLUX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DRIVOLUX_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${DRIVOLUX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
