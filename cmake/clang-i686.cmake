# Cross-compiles for 32-bit Windows with clang and lld, against the mingw-w64 headers and GCC's
# C++ library: its POSIX-threads flavour, or the Win32-threads one where TANDREL_THREADS is
# "win32" (the module DLL's own build, cmake/clang-i686-win32-threads.cmake). Debian keeps each
# flavour in a folder named "VERSION-posix" or "VERSION-win32", which clang's own search for a
# GCC installation does not recognise, so its folders are named here.
if(NOT TANDREL_THREADS)
    set(TANDREL_THREADS posix)
endif()
set(TANDREL_MODULE_TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/clang-i686-win32-threads.cmake)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

# The compilers' own LLVM folder holds the resource compiler, the archiver and the strip tool of
# the same release (Debian names the resource compiler there only).
find_program(clang_path clang REQUIRED)
get_filename_component(llvm_folder "${clang_path}" REALPATH)
get_filename_component(llvm_folder "${llvm_folder}" DIRECTORY)
set(CMAKE_C_COMPILER ${llvm_folder}/clang)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER ${llvm_folder}/clang++)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_RC_COMPILER ${llvm_folder}/llvm-windres)
set(CMAKE_RC_FLAGS_INIT "--target=pe-i386")
set(CMAKE_AR ${llvm_folder}/llvm-ar)
set(CMAKE_RANLIB ${llvm_folder}/llvm-ranlib)
set(CMAKE_STRIP ${llvm_folder}/llvm-strip)

# The sysroot gives mingw-w64's headers and libraries, and keeps the build machine's own out.
set(CMAKE_SYSROOT /usr/i686-w64-mingw32)
file(GLOB gcc_folders /usr/lib/gcc/i686-w64-mingw32/*-${TANDREL_THREADS})
list(SORT gcc_folders COMPARE NATURAL ORDER DESCENDING)
list(GET gcc_folders 0 gcc_folder)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${gcc_folder}/include/c++
    ${gcc_folder}/include/c++/i686-w64-mingw32 ${gcc_folder}/include/c++/backward)

# -B takes GCC's crtbegin.o and crtend.o, which register the DWARF unwind tables with libgcc:
# mingw-w64's own stubs do not, and every thrown exception would end in terminate. The POSIX
# flavour's threads come from libpthread, linked statically.
set(target_link "-fuse-ld=lld -B${gcc_folder} -L${gcc_folder}")
if(TANDREL_THREADS STREQUAL posix)
    string(APPEND target_link " -l:libpthread.a")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${target_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${target_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${target_link}")

set(CMAKE_FIND_ROOT_PATH ${CMAKE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
