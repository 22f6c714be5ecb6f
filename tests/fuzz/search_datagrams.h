#ifndef ORKNET_TESTS_FUZZ_SEARCH_DATAGRAMS_H
#define ORKNET_TESTS_FUZZ_SEARCH_DATAGRAMS_H

// Search reply datagrams as a device sends them: the XML text in clear, or
// enciphered by the password-cipher library with its nonce, MAC and mode.

#include "discovery/datagram.h"

#include <pwencrypt.h>

#include <QByteArray>

namespace fuzz {

/** The reply datagram carrying @p text; empty when enciphering fails. */
inline QByteArray searchReplyDatagram(const QByteArray &text, bool encipher)
{
    ZARIRI::DatagramHeader header;
    ZARIRI::CommandHeader command;
    command.code = ZARIRI::CMD_SEARCH_REPLY;
    command.flag73 = 0;
    if (!encipher)
        return ZARIRI::BuildDatagram(header, command, text);
    header.payloadType = ZARIRI::PAYLOAD_ENCRYPTED;
    QByteArray cipher(text.size() ? text.size() : 1, '\0');
    uint32_t written = 0, mode = 0;
    if (PwEncryptDatagram(text.constData(), uint32_t(text.size()), cipher.data(), uint32_t(cipher.size()), &written,
                          command.fieldA, ZARIRI::kCipherFieldASize, nullptr, command.fieldB,
                          ZARIRI::kCipherFieldBSize, nullptr, &mode)
            != PWENCRYPT_OK
        || written != uint32_t(text.size()))
        return QByteArray();
    command.mode = int8_t(mode);
    return ZARIRI::BuildDatagram(header, command, cipher.left(int(written)));
}

} // namespace fuzz

#endif
