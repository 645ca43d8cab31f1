# What the host system offers the tests beyond standard C++, found by looking, not by the
# system's name: a test that needs one of these is built only where it is there, and every test
# binary gets the results as XJ_HAVE_... definitions (0 or 1).
#   XJ_HAVE_FORK         fork() and waitpid(), for tests that run code in a child process
#   XJ_HAVE_MOUNT        mount(), for tests on a small tmpfs that fills up or a bind mount
#   XJ_HAVE_RLIMIT       setrlimit(), for tests of the file size limit
#   XJ_HAVE_POSIX_SHELL  posix_spawn() and /bin/sh, for tests that run commands in sh syntax
#   XJ_HAVE_DEV_NODES    mknod() and /dev, for tests of printer devices
include(CheckSymbolExists)
check_symbol_exists(fork "unistd.h" XJ_FOUND_FORK)
check_symbol_exists(waitpid "sys/wait.h" XJ_FOUND_WAITPID)
check_symbol_exists(mount "sys/mount.h" XJ_FOUND_MOUNT)
check_symbol_exists(setrlimit "sys/resource.h" XJ_FOUND_RLIMIT)
check_symbol_exists(posix_spawn "spawn.h" XJ_FOUND_POSIX_SPAWN)
check_symbol_exists(mknod "sys/stat.h" XJ_FOUND_MKNOD)
set(XJ_HOST_FEATURES "")
foreach(feature FORK MOUNT RLIMIT POSIX_SHELL DEV_NODES)
  set(found FALSE)
  if(feature STREQUAL "FORK")
    set(found ${XJ_FOUND_FORK})
    if(NOT XJ_FOUND_WAITPID)
      set(found FALSE)
    endif()
  elseif(feature STREQUAL "POSIX_SHELL")
    set(found ${XJ_FOUND_POSIX_SPAWN})
  elseif(feature STREQUAL "DEV_NODES")
    set(found ${XJ_FOUND_MKNOD})
  else()
    set(found ${XJ_FOUND_${feature}})
  endif()
  if(found)
    list(APPEND XJ_HOST_FEATURES XJ_HAVE_${feature}=1)
  else()
    list(APPEND XJ_HOST_FEATURES XJ_HAVE_${feature}=0)
  endif()
endforeach()
