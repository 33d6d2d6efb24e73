# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross build for 64-bit Windows with Debian's MinGW-w64, POSIX thread model (std::thread and
# std::mutex need it; the win32 model of these compilers has neither).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KALIMBARA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALIMBARA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALIMBARA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KALIMBARA_MINGW_TRIPLE}-windres)

# Libraries, headers and packages only from the target's sysroot (and the prefixes added to
# CMAKE_FIND_ROOT_PATH later, such as Qt's); programs (moc, uic, rcc) from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KALIMBARA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config would otherwise answer with the build machine's own libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${KALIMBARA_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
