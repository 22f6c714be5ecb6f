# Installing orknet (cmake --install): the public headers under
# include/orknet/, liborknet.so with its soname, libpwencrypt with a version
# and soname of its own, orknetctl with its man page and bash completion,
# orknet-camsim, a CMake package (find_package(orknet) gives orknet::orknet)
# and a pkg-config file (orknet.pc). Nothing installed points into the build
# tree: the libraries find each other and the programs find the libraries
# relative to where they are ($ORIGIN), so an installed tree may be moved.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The version of the public header is the project's version: the soname
# number is its major version.
file(READ ${PROJECT_SOURCE_DIR}/include/orknet/orknet_version.h _orknet_version_header)
foreach(_part MAJOR MINOR PATCH)
    string(REGEX MATCH "#define ORKNET_VERSION_${_part} ([0-9]+)" _found "${_orknet_version_header}")
    set(_orknet_header_${_part} "${CMAKE_MATCH_1}")
endforeach()
string(REGEX MATCH "#define ORKNET_VERSION_STRING \"([^\"]*)\"" _found "${_orknet_version_header}")
set(_orknet_header_version "${_orknet_header_MAJOR}.${_orknet_header_MINOR}.${_orknet_header_PATCH}")
if(NOT _orknet_header_version STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "include/orknet/orknet_version.h says ${_orknet_header_version} (\"${CMAKE_MATCH_1}\"), "
                        "the project is ${PROJECT_VERSION}: change both together")
endif()

# libpwencrypt keeps its own version line: its four entry points are an
# interface of their own.
set(ORKNET_PWENCRYPT_VERSION 1.0.0)

target_include_directories(orknet INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(orknet PROPERTIES INSTALL_RPATH "$ORIGIN")
string(REGEX MATCH "^[0-9]+" _pwencrypt_major "${ORKNET_PWENCRYPT_VERSION}")
set_target_properties(pwencrypt PROPERTIES VERSION ${ORKNET_PWENCRYPT_VERSION} SOVERSION ${_pwencrypt_major})
file(RELATIVE_PATH _bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
set_target_properties(orknetctl orknet-camsim PROPERTIES INSTALL_RPATH "$ORIGIN/${_bin_to_lib}")

install(TARGETS orknet EXPORT orknetTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# Only liborknet calls it: no development link, no header.
install(TARGETS pwencrypt
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/orknet DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
install(TARGETS orknetctl orknet-camsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
get_target_property(_man_page orknetctl_docs ORKNETCTL_MAN_PAGE)
get_target_property(_completion orknetctl_docs ORKNETCTL_COMPLETION)
install(FILES ${_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME orknetctl)

# find_package(orknet [version]) -> orknet::orknet
set(_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/orknet)
install(EXPORT orknetTargets NAMESPACE orknet:: DESTINATION ${_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/orknetConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/orknetConfig.cmake
                              INSTALL_DESTINATION ${_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/orknetConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/orknetConfig.cmake ${PROJECT_BINARY_DIR}/orknetConfigVersion.cmake
        DESTINATION ${_package_dir})

# pkg-config: the paths are relative to the file's own folder (${pcfiledir}).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(ORKNET_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH _up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
    string(REGEX REPLACE "/$" "" _up "${_up}")
    set(ORKNET_PC_PREFIX "\${pcfiledir}/${_up}")
endif()
foreach(_dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
        set(ORKNET_PC_${_dir} "${CMAKE_INSTALL_${_dir}}")
    else()
        set(ORKNET_PC_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
    endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/orknet.pc.in ${PROJECT_BINARY_DIR}/orknet.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orknet.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
