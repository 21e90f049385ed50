# The kinds of target. Each takes all sources below DIR (default: the current folder), so adding a file
# needs no edit here. GUI selects the precompiled header with the widget classes.
#
#   kav_add_library(kav_chart GUI DIR chart LINK kav_uikit)   a shared library in lib/
#   kav_add_module(Maskra LINK kav_platform)                  loaded by name at run time, in lib/
#   kav_add_program(kav-sample LINK kav_datastore)            a program in bin/

macro(kav_collect_sources)
    cmake_parse_arguments(arg "GUI;NO_INSTALL" "DIR;EXCLUDE" "LINK;SOURCES" ${ARGN})
    set(sources ${arg_SOURCES})
    if(NOT sources)
        get_filename_component(dir "./${arg_DIR}" ABSOLUTE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    endif()
    if(arg_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
    endif()
endmacro()

# CMake runs moc again when a known header changes, but not when a new one appears.
macro(kav_rerun_moc_on_new_files name)
    if(NOT "${sources}" STREQUAL "${KAV_SOURCES_OF_${name}}")
        set(KAV_SOURCES_OF_${name} "${sources}" CACHE INTERNAL "")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
endmacro()

macro(kav_finish_target name)
    kav_rerun_moc_on_new_files(${name})
    target_link_libraries(${name} PUBLIC ${arg_LINK})
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    if(arg_GUI)
        target_precompile_headers(${name} REUSE_FROM kav_pch_gui)
    else()
        target_precompile_headers(${name} REUSE_FROM kav_pch_core)
    endif()
    if(NOT arg_NO_INSTALL)
        install(TARGETS ${name} RUNTIME DESTINATION bin LIBRARY DESTINATION lib)
    endif()
endmacro()

function(kav_add_library name)
    kav_collect_sources(${ARGN})
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${arg_LINK})
        return()
    endif()
    add_library(${name} SHARED ${sources})
    kav_finish_target(${name})
endfunction()

function(kav_add_module name)
    kav_collect_sources(${ARGN})
    add_library(${name} SHARED ${sources})
    kav_finish_target(${name})
    set_property(GLOBAL APPEND PROPERTY KAV_MODULES ${name})
endfunction()

function(kav_add_program name)
    kav_collect_sources(${ARGN})
    add_executable(${name} ${sources})
    kav_finish_target(${name})
endfunction()

# Adds every folder that matches one of the patterns and has a CMakeLists.txt.
function(kav_add_subdirectories)
    list(TRANSFORM ARGN APPEND /CMakeLists.txt OUTPUT_VARIABLE patterns)
    file(GLOB lists CONFIGURE_DEPENDS ${patterns})
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH dir)
        add_subdirectory(${dir})
    endforeach()
endfunction()
