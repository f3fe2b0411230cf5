# clang against the Win32-threads flavour of GCC's C++ library, for the module DLL alone: the
# POSIX threads library's static copy keeps a thread record, a thread-local slot and two handles
# for every load of the DLL and never gives them back.
set(TANDREL_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/clang-i686.cmake)
