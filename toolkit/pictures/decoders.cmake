# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# The picture decoders, a library of their own: the toolkit's pictures decode with them, and the
# build checks every picture the program carries with them (tools/picturecheck), also for a
# machine other than the one it builds for. Included by toolkit/CMakeLists.txt and by the checker
# built on its own.
add_library(kalimbara_decoders STATIC
    "${CMAKE_CURRENT_LIST_DIR}/gifcheck.cpp" "${CMAKE_CURRENT_LIST_DIR}/gifcheck.h"
    "${CMAKE_CURRENT_LIST_DIR}/imagereaders.cpp" "${CMAKE_CURRENT_LIST_DIR}/imagereaders.h"
    "${CMAKE_CURRENT_LIST_DIR}/jpegdecoder.cpp" "${CMAKE_CURRENT_LIST_DIR}/jpegdecoder.h"
    "${CMAKE_CURRENT_LIST_DIR}/picturedecoder.cpp" "${CMAKE_CURRENT_LIST_DIR}/picturedecoder.h"
    "${CMAKE_CURRENT_LIST_DIR}/picturelimits.h"
)
target_link_libraries(kalimbara_decoders PUBLIC Qt6::Gui)
# JPEG pictures are decoded by libjpeg itself, the one Qt's reader uses: Qt's own copy where Qt
# carries one (the Windows and web builds), else the system's.
find_package(Qt6 QUIET COMPONENTS BundledLibjpeg JpegPrivate)
if(TARGET Qt6::BundledLibjpeg AND TARGET Qt6::JpegPrivate)
    target_link_libraries(kalimbara_decoders PRIVATE Qt6::BundledLibjpeg Qt6::JpegPrivate)
else()
    find_package(JPEG REQUIRED)
    target_link_libraries(kalimbara_decoders PRIVATE JPEG::JPEG)
endif()
