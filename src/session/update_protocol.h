#ifndef ORKNET_SESSION_UPDATE_PROTOCOL_H
#define ORKNET_SESSION_UPDATE_PROTOCOL_H

// The firmware update protocol of a device: commands, sizes, time bounds and
// the login body.

#include "connection/stream_header.h"

#include <QByteArray>

#include <cstdint>

namespace ZARIRI {

/** Constants of the update protocol. */
namespace UpdateProtocol {

constexpr uint32_t kLoginMagic = 0x8877;
constexpr uint16_t kCmdLogin = 101;
constexpr uint16_t kCmdDeviceProgress = 402;
constexpr uint16_t kCmdFinished = 403;
constexpr uint16_t kCmdImage = 704;
constexpr uint16_t kCmdPrepare = 712;

constexpr uint32_t kLoginBodySize = 80;
constexpr uint32_t kUserField = 32;      ///< user name field: at most 31 characters
constexpr uint32_t kPasswordField = 16;  ///< password field: at most 15 characters
constexpr uint32_t kLoginConstant = 95336;
constexpr uint32_t kMaxHostLength = 127;
constexpr uint32_t kLoginReplySize = 316; ///< header and 292 bytes of the device's

constexpr uint32_t kImageMagic = 0x46554241; ///< "ABUF" in file order
constexpr uint32_t kImageHeaderSize = 48;
constexpr uint32_t kPrepareFlagOffset = 25;
constexpr uint32_t kBlockSize = 1048576;

constexpr uint32_t kDeviceMessageSize = StreamHeader::kSize + 4;
constexpr uint32_t kReceiveBufferSize = 4096;
constexpr uint32_t kPrepareHeldLimit = 4047; ///< bytes held without the prepare answer: give up

// Time bounds (the long ones are scaled by the Timing test hook).
constexpr uint32_t kConnectTimeoutMs = 5000;
constexpr uint32_t kLoginTimeoutMs = 30000;
constexpr uint32_t kCommandTries = 5;
constexpr uint32_t kCommandTimeoutMs = 500;
constexpr uint32_t kPrepareWaitMs = 20000;
constexpr uint32_t kPrepareReadMs = 500;
constexpr uint32_t kDeviceWaitMs = 300000;
constexpr uint32_t kDeviceReadMs = 5000;
constexpr uint32_t kBlockPauseMs = 20;
constexpr uint32_t kPollMs = 10;

/** The 80-byte login body for texts that fit their fields (see checkLoginTexts()). */
QByteArray loginBody(const QByteArray &user, const QByteArray &password);

/** ORKNET_ERR_PARAM for a null or over-long host, user name or password; else 0. */
int32_t checkLoginTexts(const char *host, const char *user, const char *password);

/** Percent of the image sent when @p remaining of @p size bytes are left,
 *  truncated (never 100 while a byte remains). */
uint32_t percentSent(uint64_t remaining, uint64_t size);

} // namespace UpdateProtocol
} // namespace ZARIRI

#endif
