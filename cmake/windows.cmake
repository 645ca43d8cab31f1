# What the Windows build needs beside the cross compiler (cmake/mingw-w64-x86_64.cmake); the top
# CMakeLists includes it before it sets the warnings, which are the project's, not GoogleTest's.
#
# GoogleTest is built with the cross compiler from Debian's sources (libgtest-dev ships them in
# /usr/src/googletest), only when a test is built.
set(XJ_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# It names its targets GTest::gtest and GTest::gtest_main itself.
add_subdirectory(${XJ_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Windows programs run under wine here: ctest, test discovery and the tests that start the
# program go through `wine-run` in the build folder, which keeps a wine prefix of the build's own
# (the user's ~/.wine is never touched) and quiets wine's own messages.
find_program(XJ_WINE wine)
set(XJ_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "The wine prefix the tests run in")
if(XJ_WINE)
  configure_file(${CMAKE_SOURCE_DIR}/scripts/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()

# CLI11 is header-only: the cross build sees its folder alone, not the rest of /usr/include.
set(XJ_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11's header folder")
set(XJ_CLI11_INCLUDE ${CMAKE_BINARY_DIR}/include/cli11)
file(MAKE_DIRECTORY ${XJ_CLI11_INCLUDE})
file(CREATE_LINK ${XJ_CLI11_HEADERS} ${XJ_CLI11_INCLUDE}/CLI SYMBOLIC)

# The build machine's compiler, for the generators that run during the build (the GB2312 tables
# come from the build machine's iconv, never from Windows' code page 936).
find_program(XJ_HOST_CXX NAMES c++ g++ REQUIRED)

# mingw's GCC 12 warns falsely where a string literal is added to a string (GCC bug 105651).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict> $<$<COMPILE_LANGUAGE:CXX>:-Wno-stringop-overflow>)

# Every executable Unicode-aware and console-based, for Windows 7 and later.
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
