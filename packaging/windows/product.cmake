# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# What Windows shows of the product, taken from where the project states it once: the name and the
# one-line summary from the AppStream file, the copyright line and its holder from the copyright
# file. The program's version resource and the installer both read them from here, in a build and
# in script mode alike.
#
#   include(product.cmake) with KALIMBARA_SOURCE_DIR set to the top of the source tree sets
#   KALIMBARA_PRODUCT_NAME, KALIMBARA_PRODUCT_SUMMARY, KALIMBARA_COPYRIGHT ("Copyright © <years>
#   <holder>") and KALIMBARA_PUBLISHER (the holder).

set(metainfo_file "${KALIMBARA_SOURCE_DIR}/app/desktop/org.kalimbara.Kalimbara.metainfo.xml")
set(copyright_file "${KALIMBARA_SOURCE_DIR}/packaging/copyright")
if(CMAKE_PROJECT_NAME)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${metainfo_file}" "${copyright_file}")
endif()

# The first <name> and <summary> are the untranslated ones.
file(READ "${metainfo_file}" metainfo)
string(REGEX MATCH "<name>([^<]*)</name>" _ "${metainfo}")
set(KALIMBARA_PRODUCT_NAME "${CMAKE_MATCH_1}")
string(REGEX MATCH "<summary>([^<]*)</summary>" _ "${metainfo}")
set(KALIMBARA_PRODUCT_SUMMARY "${CMAKE_MATCH_1}")

# The copyright of the paragraph "Files: *", the program's own; the others are of what it carries.
file(STRINGS "${copyright_file}" copyright_lines ENCODING UTF-8)
set(in_own_files FALSE)
set(KALIMBARA_COPYRIGHT)
foreach(line IN LISTS copyright_lines)
    if(line MATCHES "^Files:")
        set(in_own_files FALSE)
        if(line MATCHES "^Files: *\\* *$")
            set(in_own_files TRUE)
        endif()
    elseif(in_own_files AND line MATCHES "^Copyright: *([0-9][0-9, -]*[0-9]) +([^ ].*)$")
        set(KALIMBARA_COPYRIGHT "Copyright © ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
        set(KALIMBARA_PUBLISHER "${CMAKE_MATCH_2}")
        break()
    endif()
endforeach()

if(NOT KALIMBARA_PRODUCT_NAME OR NOT KALIMBARA_PRODUCT_SUMMARY)
    message(FATAL_ERROR "no name or summary in ${metainfo_file}")
endif()
if(NOT KALIMBARA_COPYRIGHT)
    message(FATAL_ERROR "no \"Copyright: <years> <holder>\" line under \"Files: *\" in ${copyright_file}")
endif()
