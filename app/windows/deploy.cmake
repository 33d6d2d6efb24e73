# SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
# SPDX-License-Identifier: GPL-3.0-or-later

# What kalimbara.exe needs to start on a Windows computer without Qt: the Qt plugins it loads, named
# here because nothing in the program names them: the windows platform, its style, and the image
# formats of the pictures and of the icon (the program decodes a JPEG itself, but Qt's reader
# tells it the picture's format and size).
set(kalimbara_plugins
    platforms Qt6::QWindowsIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin
    imageformats Qt6::QGifPlugin
    imageformats Qt6::QJpegPlugin
    imageformats Qt6::QICOPlugin
)
# A static Qt links them into the program: these and no others of their types (by default it
# would link every plugin of a type it has), and the program needs nothing beside it.
if(KALIMBARA_STATIC_QT)
    qt_import_plugins(kalimbara INCLUDE_BY_TYPE ${kalimbara_plugins})
    return()
endif()

# With a Qt of DLLs they go beside the program, with every DLL that the program and these
# plugins link, looked up in Qt's folder and in the compiler's (deploy-dlls.cmake). Qt looks for
# plugins in folders beside the program, so the folder needs no qt.conf.
set(plugin_files)
while(kalimbara_plugins)
    list(POP_FRONT kalimbara_plugins type plugin)
    install(FILES "$<TARGET_FILE:${plugin}>" DESTINATION "${CMAKE_INSTALL_BINDIR}/${type}")
    list(APPEND plugin_files "$<TARGET_FILE:${plugin}>")
endwhile()

set(dll_dirs "$<TARGET_FILE_DIR:Qt6::Core>")
if(MINGW)
    # The compiler's runtime: libstdc++, libgcc and winpthreads, wherever this MinGW keeps them.
    get_filename_component(compiler_dir "${CMAKE_CXX_COMPILER}" DIRECTORY)
    list(APPEND dll_dirs "${compiler_dir}")
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
            OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE "${found}")
            get_filename_component(found_dir "${found}" DIRECTORY)
            list(APPEND dll_dirs "${found_dir}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES dll_dirs)
endif()
if(MSVC)
    include(InstallRequiredSystemLibraries)
endif()

# Built on another system, the program's DLLs are read with the cross toolchain's objdump.
set(dll_reader)
if(CMAKE_CROSSCOMPILING)
    set(dll_reader "
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND [[${CMAKE_OBJDUMP}]])")
endif()
string(REPLACE ";" "]] [[" plugin_list "${plugin_files}")
string(REPLACE ";" "]] [[" dir_list "${dll_dirs}")
install(CODE "${dll_reader}
    set(KALIMBARA_PROGRAM [[$<TARGET_FILE:kalimbara>]])
    set(KALIMBARA_PLUGINS [[${plugin_list}]])
    set(KALIMBARA_DLL_DIRS [[${dir_list}]])
    set(KALIMBARA_DLL_DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    include([[${CMAKE_CURRENT_LIST_DIR}/deploy-dlls.cmake]])")
