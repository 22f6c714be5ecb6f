# The library's layers: one static library per folder of src/, linked only to
# the layers below it (src/layers.txt), each with an include path of its own
# that holds its folder and nothing else. An include of a higher layer, or of
# a layer beside it, finds no file and does not build.
#
# The include path of layer L is a folder of the build tree that holds one
# link, L -> src/L, so "#include "L/x.h"" resolves there; the layers below
# come in through the linked libraries.

# Reads @p file into ORKNET_LAYERS (bottom first) and, for each layer L,
# ORKNET_LAYER_BELOW_<L> (the layers right below it). A layer may only build
# on layers listed before it, which keeps the graph free of cycles.
function(orknet_read_layers file)
    file(STRINGS ${file} lines REGEX "^[a-z_]+:")
    set(layers)
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^([a-z_]+):(.*)$" matched "${line}")
        set(layer ${CMAKE_MATCH_1})
        string(STRIP "${CMAKE_MATCH_2}" below)
        separate_arguments(below)
        foreach(lower IN LISTS below)
            if(NOT lower IN_LIST layers)
                message(FATAL_ERROR "${file}: layer '${layer}' builds on '${lower}', which is not listed before it")
            endif()
        endforeach()
        list(APPEND layers ${layer})
        set(ORKNET_LAYER_BELOW_${layer} "${below}" PARENT_SCOPE)
    endforeach()
    set(ORKNET_LAYERS ${layers} PARENT_SCOPE)
endfunction()

# orknet_layer(SOURCES a.cpp ... [LINKS <target_link_libraries arguments>])
# Called in src/<layer>/CMakeLists.txt: makes the static library
# orknet_<layer> of those sources, linked PUBLIC to the layers right below
# it, with its own folder as its only include path of the library.
function(orknet_layer)
    cmake_parse_arguments(L "" "" "SOURCES;LINKS" ${ARGN})
    get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(NOT layer IN_LIST ORKNET_LAYERS)
        message(FATAL_ERROR "src/${layer} is not a layer of src/layers.txt")
    endif()
    set(target orknet_${layer})
    add_library(${target} STATIC ${L_SOURCES})

    set(root ${PROJECT_BINARY_DIR}/layer_include/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer} RESULT linked SYMBOLIC)
    if(NOT linked STREQUAL "0")
        message(FATAL_ERROR "cannot link ${root}/${layer} to ${CMAKE_CURRENT_SOURCE_DIR}: ${linked} "
                            "(the layers' include paths need symbolic links)")
    endif()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)

    foreach(lower IN LISTS ORKNET_LAYER_BELOW_${layer})
        target_link_libraries(${target} PUBLIC orknet_${lower})
    endforeach()
    if(L_LINKS)
        target_link_libraries(${target} ${L_LINKS})
    endif()
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
