// The record files of records/ (one per record, with placeholders), compiled
// into the simulator by the build (cmake/EmbedRecordFiles.cmake).
#ifndef CAMSIM_RECORD_FILES_H
#define CAMSIM_RECORD_FILES_H

#include <cstddef>

namespace camsim {

struct RecordFile {
    const char *name; ///< the file name without ".xml": the record's name
    const char *text; ///< the file's contents
};

/** Every record file, in name order. */
struct RecordFiles {
    const RecordFile *files;
    std::size_t count;
    const RecordFile *begin() const { return files; }
    const RecordFile *end() const { return files + count; }
};
RecordFiles recordFiles();

} // namespace camsim

#endif
