/*
 * Opens a firmware image, checks the magic in its header and reads its prepare flag, then rewinds
 * so that nextBlock() hands out the whole file, header included, in blocks of at most kBlockSize
 * through one buffer allocated on first use.
 */
#include "session/image_reader.h"

#include "connection/stream_header.h"
#include "session/update_protocol.h"

#include <orknet/orknet_codes.h>

#include <QtEndian>

namespace ZARIRI {
namespace UpdateProtocol {

CImageReader::CImageReader() = default;
CImageReader::~CImageReader() = default;

int32_t CImageReader::open(const QString &path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return ORKNET_ERR_FILE;
    const qint64 size = m_file.size();
    // The image header's length field is 32 bits wide, and so is the total.
    if (size < 0 || size > qint64(UINT32_MAX - StreamHeader::kSize))
        return ORKNET_ERR_FILE;

    char header[kImageHeaderSize];
    if (m_file.read(header, kImageHeaderSize) != kImageHeaderSize)
        return ORKNET_ERR_UPDATE_HEADER;
    if (qFromLittleEndian<quint32>(header) != kImageMagic)
        return ORKNET_ERR_UPDATE_MAGIC;
    m_prepare = header[kPrepareFlagOffset] != 0;
    // Rewinding makes the first block start at byte 0, so the header is part of what nextBlock()
    // returns.
    if (!m_file.seek(0))
        return ORKNET_ERR_FILE;
    m_size = uint32_t(size);
    m_done = 0;
    return ORKNET_OK;
}

int32_t CImageReader::nextBlock(const char **data, uint32_t *length)
{
    *data = nullptr;
    *length = 0;
    // For example, a 2.5 MiB file gives blocks of 1, 1 and 0.5 MiB, then length 0 with a null
    // pointer.
    const uint32_t want = qMin(remaining(), kBlockSize);
    if (want == 0)
        return ORKNET_OK;
    if (!m_buffer)
        m_buffer.reset(new char[kBlockSize]);
    if (m_file.read(m_buffer.get(), want) != qint64(want))
        return ORKNET_ERR_FILE;
    m_done += want;
    *data = m_buffer.get();
    *length = want;
    return ORKNET_OK;
}

} // namespace UpdateProtocol
} // namespace ZARIRI
