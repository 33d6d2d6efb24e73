# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# The build's check of the carried pictures (tools/picturecheck): it passes whole pictures, and
# fails on damaged ones among them, naming each. Run with -DCHECK=<checker> -DWHOLE=<picture>
# -DDAMAGED_DIR=<folder of damaged pictures>.
file(GLOB damaged "${DAMAGED_DIR}/*.jpg" "${DAMAGED_DIR}/*.gif")
if(NOT damaged)
    message(FATAL_ERROR "no damaged pictures in ${DAMAGED_DIR}")
endif()

execute_process(COMMAND "${CHECK}" "${WHOLE}" RESULT_VARIABLE code ERROR_VARIABLE said)
if(NOT code STREQUAL "0")
    message(FATAL_ERROR "the check refused a whole picture (exit code ${code}): ${said}")
endif()

execute_process(COMMAND "${CHECK}" "${WHOLE}" ${damaged} RESULT_VARIABLE code ERROR_VARIABLE said)
if(NOT code STREQUAL "1")
    message(FATAL_ERROR "the check of damaged pictures ended with ${code}, not 1: ${said}")
endif()
foreach(picture IN LISTS damaged)
    string(FIND "${said}" "${picture} does not decode whole" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not name ${picture}: ${said}")
    endif()
endforeach()
string(FIND "${said}" "${WHOLE} does not" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check named the whole picture ${WHOLE}: ${said}")
endif()
