#ifndef ORKNET_WORKERS_PARAM_EXPORT_H
#define ORKNET_WORKERS_PARAM_EXPORT_H

// The parameter export's files: which record each export code fetches, the
// file it goes to and what the file holds, and where the files are kept.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace ZARIRI {
namespace Export {

/** What a file holds. */
enum class Content {
    None,       ///< the code is accepted, nothing is fetched or written
    Body,       ///< the device's reply body
    DeviceName, ///< "sys.def": the device's name in a sysinfo element
    OnvifIni,   ///< "sysinfo.ini": the [onvif] identity lines
};

/** One export code. */
struct FileRow
{
    uint32_t code;             ///< the ORKNET_CFG_ type code
    const char *path;          ///< get path; null for a code without one
    const char *extendedPath;  ///< get path when the call's selector is set; null: path
    const char *file;          ///< file name; null for a code without a file
    Content content;

    /** The get path for the call's @p selector. */
    const char *pathFor(uint32_t selector) const { return selector && extendedPath ? extendedPath : path; }
    /** True when the export fetches and writes this code. */
    bool writes() const { return file && path; }
};

/** Every code the export accepts, in code order. */
extern const FileRow kFiles[];
extern const std::size_t kFileCount;

/** The row of @p code; null for a code the export does not accept. */
const FileRow *findFile(uint32_t code);

/**
 * The product folder the files go below: "Quorvel" in the public documents
 * folder ($PUBLIC joined with "Documents"), or, where $PUBLIC is unset or
 * empty, in the user's documents folder.
 */
QString productFolder();

/** Where the file of @p row goes: "sysinfo.ini" below
 *  devConfigFile/fixed, every other file below devConfigFile/000. */
QString filePath(const FileRow &row);

/** The file of @p row made of a reply's body (XML, UTF-8). */
QByteArray fileContent(const FileRow &row, const QByteArray &body);

/** Writes @p content to the file of @p row (replacing it), creating its
 *  folders when they are missing. False when it could not be written. */
bool writeFile(const FileRow &row, const QByteArray &content);

} // namespace Export
} // namespace ZARIRI

#endif
