# The same cross compiler in its Win32-threads flavour, for the module DLL alone: its C++ runtime
# works without the POSIX threads library, whose static copy keeps a thread record, a
# thread-local slot and two handles for every load of the DLL and never gives them back.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
