# Cross-builds xinjian for 64-bit Windows with Debian's mingw-w64 (the posix thread model, for
# std::thread and std::mutex): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake.
# The executables are linked statically, so that they need no DLL of the compiler's runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(XJ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${XJ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${XJ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${XJ_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${XJ_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Release at -O2, as the Linux build: GCC 12's -O3 warns falsely about std::string copies.
set(CMAKE_C_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
