# Windows (64-bit) from Linux with Debian's mingw-w64, the thread model "posix" (std::thread, C++20):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DLRF_WINDOWS_QT=<Qt for Windows> -DLRF_WITH_FIREBIRD_CLIENT=OFF \
#         -DLRF_GTEST_SOURCE_DIR=/usr/src/googletest
# (tools/windows-qt.sh builds that Qt; without it, -DLRF_WITH_QT=OFF). Tests then run under Wine (ctest
# uses it as the emulator).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's DLLs use the compiler's run-time DLLs (libstdc++-6.dll and the others), so a build against them
# shares those. Without Qt the C++ and thread run-time libraries are linked in: each .exe and .dll runs
# on its own.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LRF_WINDOWS_QT)
if(LRF_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${LRF_WINDOWS_QT})
  list(APPEND CMAKE_PREFIX_PATH ${LRF_WINDOWS_QT})
  # Qt's tools (moc, rcc, uic) are the host's, of the same version.
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
  set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
endif()

find_program(LRF_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(LRF_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LRF_WINE})
endif()
