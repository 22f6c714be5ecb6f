# cmake -DOUTPUT=records.cpp "-DFILES=a.xml|b.xml" -P EmbedRecordFiles.cmake
#
# Writes a C++ file that holds each record file's name (without ".xml") and
# contents, as camsim::recordFiles() (tools/camsim/src/record_files.h) gives
# them.
set(delimiter "camsim_record")
set(body "// Generated from tools/camsim/records by cmake/EmbedRecordFiles.cmake: do not edit.\n")
string(APPEND body "#include \"record_files.h\"\n\nnamespace camsim {\nnamespace {\nconst RecordFile kFiles[] = {\n")
string(REPLACE "|" ";" files "${FILES}")
list(SORT files)
foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME_WE)
    file(READ ${file} text)
    string(FIND "${text}" ")${delimiter}\"" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${file} holds the text that ends its literal")
    endif()
    string(APPEND body "    {\"${name}\", R\"${delimiter}(${text})${delimiter}\"},\n")
endforeach()
string(APPEND body "};\n} // namespace\n\nRecordFiles recordFiles()\n{\n"
                   "    return {kFiles, sizeof kFiles / sizeof kFiles[0]};\n}\n\n} // namespace camsim\n")
file(WRITE ${OUTPUT}.new "${body}")
configure_file(${OUTPUT}.new ${OUTPUT} COPYONLY) # rewritten only when it changed
file(REMOVE ${OUTPUT}.new)
