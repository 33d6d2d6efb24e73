# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build in BUILD_DIR under the folder STAGE, as a package would under /usr, and checks
# that the files a Linux desktop reads are where it looks for them and agree with each other.
#   cmake -DBUILD_DIR=<build> -DSTAGE=<folder> -P checkinstall.cmake

cmake_minimum_required(VERSION 3.25)

set(id org.kalimbara.Kalimbara)
set(root "${STAGE}/usr")

file(REMOVE_RECURSE "${STAGE}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${STAGE}"
            "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
    message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

function(require path)
    if(NOT EXISTS "${root}/${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endfunction()

require(bin/kalimbara)
execute_process(COMMAND test -x "${root}/bin/kalimbara" RESULT_VARIABLE notExecutable)
if(notExecutable)
    message(FATAL_ERROR "bin/kalimbara is not executable")
endif()

# The launcher starts the installed program and names the installed icon.
set(launcher share/applications/${id}.desktop)
require(${launcher})
file(READ "${root}/${launcher}" entry)
foreach(expected "Exec=kalimbara" "Icon=${id}" "Categories=Education;Math;")
    string(REGEX MATCH "^[A-Za-z]+=" key "${expected}")
    string(REGEX MATCH "(^|\n)${key}[^\n]*" line "${entry}")
    string(STRIP "${line}" line)
    if(NOT line STREQUAL expected)
        message(FATAL_ERROR "${launcher}: '${line}', wanted '${expected}'")
    endif()
endforeach()

# The icon at 32 and 48 pixels and at least one larger size, each PNG as large as its folder says.
set(sizes)
file(GLOB icons RELATIVE "${root}/share/icons/hicolor" "${root}/share/icons/hicolor/*/apps/${id}.png")
if(NOT icons)
    message(FATAL_ERROR "no hicolor icon ${id}.png installed")
endif()
foreach(icon IN LISTS icons)
    if(NOT icon MATCHES "^([0-9]+)x([0-9]+)/apps/")
        message(FATAL_ERROR "hicolor icon in a folder that is no size: ${icon}")
    endif()
    set(size ${CMAKE_MATCH_1})
    # A PNG's width and height are the big-endian words at bytes 16 and 20, in its IHDR chunk.
    file(READ "${root}/share/icons/hicolor/${icon}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "${icon} is not a ${size} x ${size} PNG")
    endif()
    list(APPEND sizes ${size})
endforeach()
list(SORT sizes COMPARE NATURAL)
list(GET sizes -1 largest)
if(NOT 32 IN_LIST sizes OR NOT 48 IN_LIST sizes OR largest LESS 128)
    message(FATAL_ERROR "hicolor icon sizes: ${sizes}; wanted 32, 48 and one of 128 or more")
endif()

# The metainfo names the launcher as what it launches.
set(metainfo share/metainfo/${id}.metainfo.xml)
require(${metainfo})
file(READ "${root}/${metainfo}" text)
string(FIND "${text}" "<launchable type=\"desktop-id\">${id}.desktop</launchable>" at)
if(at LESS 0)
    message(FATAL_ERROR "${metainfo} does not name ${id}.desktop as its launchable")
endif()
string(FIND "${text}" "<id>${id}</id>" at)
if(at LESS 0)
    message(FATAL_ERROR "${metainfo} is not the component ${id}")
endif()
