# cmake -DCOMPILER=c++ -DINCLUDES=a|b -DDEFINES=X|Y -DHIDDEN=h -DVISIBLE=v -DWORK=dir -P include_probe.cmake
#
# Compiles (syntax only) a file that includes VISIBLE and one that includes
# HIDDEN, with the include paths and definitions of one layer: the first must
# build, the second must fail because HIDDEN is not found.
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" defines "${DEFINES}")
set(flags -std=c++17 -fPIC -fsyntax-only)
foreach(dir IN LISTS includes)
    list(APPEND flags "-I${dir}")
endforeach()
foreach(define IN LISTS defines)
    list(APPEND flags "-D${define}")
endforeach()
file(MAKE_DIRECTORY ${WORK})

function(probe header outcome output)
    set(source ${WORK}/${outcome}.cpp)
    file(WRITE ${source} "#include \"${header}\"\n")
    execute_process(COMMAND ${COMPILER} ${flags} ${source}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${outcome} ${status} PARENT_SCOPE)
    set(${output} "${out}" PARENT_SCOPE)
endfunction()

probe(${VISIBLE} visible visibleOutput)
if(NOT visible EQUAL 0)
    message(FATAL_ERROR "${VISIBLE}, a header of this layer or one below, does not build:\n${visibleOutput}")
endif()
probe(${HIDDEN} hidden hiddenOutput)
if(hidden EQUAL 0)
    message(FATAL_ERROR "${HIDDEN} builds here, but it belongs to a layer above or beside this one")
endif()
string(FIND "${hiddenOutput}" "${HIDDEN}" named)
if(named EQUAL -1 OR NOT hiddenOutput MATCHES "No such file|file not found")
    message(FATAL_ERROR "${HIDDEN} failed for another reason than not being found:\n${hiddenOutput}")
endif()
message(STATUS "${VISIBLE} builds; ${HIDDEN} is not found")
