# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by `cmake --install`: copies every DLL that the program and its plugins link, directly or
# through another DLL, from the folders in KALIMBARA_DLL_DIRS into KALIMBARA_DLL_DESTINATION.
# Set before: KALIMBARA_PROGRAM, KALIMBARA_PLUGINS, KALIMBARA_DLL_DIRS, KALIMBARA_DLL_DESTINATION.
#
# CMake compares DLL names in lower case, as Windows does, and so misses Qt6Core.dll on the file
# system of a Linux build machine: whatever it leaves unresolved is looked up here once more
# without regard to case, and read in turn, until nothing new turns up. A DLL found in none of
# the folders is the system's (KERNEL32.dll, USER32.dll...) and stays out.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
set(libraries ${KALIMBARA_PLUGINS})
set(found_by_name)
while(TRUE)
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES "${KALIMBARA_PROGRAM}"
        LIBRARIES ${libraries}
        DIRECTORIES ${KALIMBARA_DLL_DIRS}
        PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
        RESOLVED_DEPENDENCIES_VAR resolved
        UNRESOLVED_DEPENDENCIES_VAR unresolved)
    set(system_dlls)
    set(more)
    foreach(name IN LISTS unresolved)
        string(TOLOWER "${name}" wanted)
        set(match)
        foreach(dir IN LISTS KALIMBARA_DLL_DIRS)
            file(GLOB candidates "${dir}/*.dll" "${dir}/*.DLL")
            foreach(candidate IN LISTS candidates)
                get_filename_component(candidate_name "${candidate}" NAME)
                string(TOLOWER "${candidate_name}" candidate_name)
                if(candidate_name STREQUAL wanted AND NOT match)
                    set(match "${candidate}")
                endif()
            endforeach()
        endforeach()
        if(match)
            list(APPEND more "${match}")
        else()
            list(APPEND system_dlls "${wanted}")
        endif()
    endforeach()
    if(found_by_name AND more)
        list(REMOVE_ITEM more ${found_by_name})
    endif()
    if(NOT more)
        break()
    endif()
    list(APPEND found_by_name ${more})
    list(APPEND libraries ${more})
endwhile()

list(SORT system_dlls)
list(REMOVE_DUPLICATES system_dlls)
list(JOIN system_dlls " " system_dlls)
message(STATUS "From Windows itself: ${system_dlls}")
file(INSTALL ${resolved} ${found_by_name} DESTINATION "${KALIMBARA_DLL_DESTINATION}")
cmake_policy(POP)
