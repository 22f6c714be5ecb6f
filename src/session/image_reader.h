#ifndef ORKNET_SESSION_IMAGE_READER_H
#define ORKNET_SESSION_IMAGE_READER_H

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

namespace ZARIRI {
namespace UpdateProtocol {

/**
 * A firmware image file read block by block into one reused 1 MiB buffer:
 * the image is never held whole in memory.
 */
class CImageReader
{
public:
    CImageReader();
    ~CImageReader();

    /**
     * Opens @p path and checks its 48-byte image header.
     * @return 0; ORKNET_ERR_FILE (cannot open, or too large for the 32-bit
     *         length field); ORKNET_ERR_UPDATE_HEADER (shorter than 48 bytes);
     *         ORKNET_ERR_UPDATE_MAGIC.
     */
    int32_t open(const QString &path);

    /** The image header asks for the prepare exchange (its byte 25 is set). */
    bool needsPrepare() const { return m_prepare; }
    uint32_t size() const { return m_size; }
    /** Bytes not yet handed out by nextBlock(). */
    uint32_t remaining() const { return m_size - m_done; }

    /**
     * The next block (at most 1 MiB) from the start of the file. @p data
     * points into the reader's buffer, valid until the next call.
     * @return 0 (with @p length 0 at the end), or ORKNET_ERR_FILE for a
     *         short read.
     */
    int32_t nextBlock(const char **data, uint32_t *length);

private:
    QFile m_file;
    std::unique_ptr<char[]> m_buffer;
    uint32_t m_size = 0;
    uint32_t m_done = 0;
    bool m_prepare = false;
};

} // namespace UpdateProtocol
} // namespace ZARIRI

#endif
