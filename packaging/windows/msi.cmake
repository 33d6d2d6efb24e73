# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Windows installer from a folder that `cmake --install` laid out, with msitools' wixl:
#
#   cmake -DFOLDER=<installed folder> -DVERSION=<x.y.z> -DOUTPUT=<file.msi> -P msi.cmake
#
# The file list is generated from the folder by wixl-heat, so the installer holds exactly what the
# folder holds; the program itself is named in kalimbara.wxs, which gives it its shortcut.
cmake_minimum_required(VERSION 3.25)

foreach(required FOLDER VERSION OUTPUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "usage: cmake -DFOLDER=<installed folder> -DVERSION=<x.y.z> -DOUTPUT=<file.msi> -P msi.cmake")
    endif()
endforeach()
get_filename_component(FOLDER "${FOLDER}" ABSOLUTE)
get_filename_component(OUTPUT "${OUTPUT}" ABSOLUTE)

# The product's identity for Windows Installer: every version of Kalimbara carries it, and
# MajorUpgrade finds the installed one by it. It must never change.
set(upgrade_code B951CA78-80C8-4484-8046-53F3BE77C6AC)
set(program_file kalimbara.exe)

# Windows Installer compares the first three fields only, each within its range.
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$"
        OR CMAKE_MATCH_1 GREATER 255 OR CMAKE_MATCH_2 GREATER 255 OR CMAKE_MATCH_3 GREATER 65535)
    message(FATAL_ERROR "version ${VERSION}: an installer needs major.minor.build, at most 255.255.65535")
endif()

# One product code for each version, the same in every build of it: a rebuild of a version that
# is installed is then refused as "another version of this product", never installed beside it
# (MajorUpgrade replaces only lower versions).
string(UUID product_code NAMESPACE "${upgrade_code}" NAME "Kalimbara ${VERSION}" TYPE SHA1 UPPER)

set(KALIMBARA_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../..")
include("${CMAKE_CURRENT_LIST_DIR}/product.cmake")

find_program(WIXL wixl REQUIRED)
find_program(WIXL_HEAT wixl-heat REQUIRED)

# Every file of the folder, a folder's own files before its subfolders, as wixl-heat wants them:
# it opens a directory for each run of files in the same one.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${FOLDER}" "${FOLDER}/*")
if(NOT "${program_file}" IN_LIST files)
    message(FATAL_ERROR "no ${program_file} in ${FOLDER}")
endif()
list(REMOVE_ITEM files "${program_file}")
set(keys)
foreach(file IN LISTS files)
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(name "${file}" NAME)
    list(APPEND keys "${dir}\t${name}")
endforeach()
list(SORT keys)
set(listing)
set(size 0)
foreach(key IN LISTS keys)
    string(REPLACE "\t" "/" file "${key}")
    string(REGEX REPLACE "^/" "" file "${file}")
    string(APPEND listing "${FOLDER}/${file}\n")
endforeach()
foreach(file IN LISTS files ITEMS "${program_file}")
    file(SIZE "${FOLDER}/${file}" bytes)
    math(EXPR size "${size} + ${bytes}")
endforeach()
# Programs and Features shows the size in kilobytes, rounded up.
math(EXPR size_kb "(${size} + 1023) / 1024")

set(work "${OUTPUT}.work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
file(WRITE "${work}/files.txt" "${listing}")
execute_process(
    COMMAND "${WIXL_HEAT}" -p "${FOLDER}/" --directory-ref INSTALLDIR --component-group ProgramFiles
            --var var.SourceDir --win64
    INPUT_FILE "${work}/files.txt" OUTPUT_FILE "${work}/files.wxs" COMMAND_ERROR_IS_FATAL ANY)

# wixl looks for a source file only relative to the current folder and to the folders of its
# inputs: it runs in the installed folder, and the icon lies beside the file list.
file(COPY_FILE "${KALIMBARA_SOURCE_DIR}/assets/icon/kalimbara.ico" "${work}/kalimbara.ico")
file(REMOVE "${OUTPUT}")
execute_process(
    COMMAND "${WIXL}" --arch x64 -o "${OUTPUT}"
            -D SourceDir=. -D "ProgramFile=${program_file}" -D Win64=yes
            -D "Version=${VERSION}" -D "ProductCode=${product_code}" -D "UpgradeCode=${upgrade_code}"
            -D "ProductName=${KALIMBARA_PRODUCT_NAME}" -D "Publisher=${KALIMBARA_PUBLISHER}"
            -D "Summary=${KALIMBARA_PRODUCT_SUMMARY}" -D "SizeInKB=${size_kb}"
            -D Icon=kalimbara.ico
            "${CMAKE_CURRENT_LIST_DIR}/kalimbara.wxs" "${work}/files.wxs"
    WORKING_DIRECTORY "${FOLDER}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${work}")
message(STATUS "Windows installer: ${OUTPUT} (${VERSION}, product code {${product_code}})")
