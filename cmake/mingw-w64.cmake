# Cross-builds contrail.scr for 64-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The posix thread model of the compiler is preferred (its C++ runtime has full thread
# support); the plain names are the fallback. The program is linked with a static runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CONTRAIL_MINGW_PREFIX x86_64-w64-mingw32)
foreach(tool IN ITEMS gcc g++)
  find_program(CONTRAIL_MINGW_${tool} NAMES ${CONTRAIL_MINGW_PREFIX}-${tool}-posix
                                           ${CONTRAIL_MINGW_PREFIX}-${tool})
endforeach()
if(NOT CONTRAIL_MINGW_gcc OR NOT CONTRAIL_MINGW_g++)
  message(FATAL_ERROR "mingw-w64 not found: apt-get install g++-mingw-w64-x86-64-posix")
endif()
set(CMAKE_C_COMPILER ${CONTRAIL_MINGW_gcc})
set(CMAKE_CXX_COMPILER ${CONTRAIL_MINGW_g++})
find_program(CMAKE_RC_COMPILER NAMES ${CONTRAIL_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${CONTRAIL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
