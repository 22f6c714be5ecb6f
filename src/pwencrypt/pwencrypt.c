/*
 * pwencrypt — the password-cipher library.
 *
 * Keys: one 32-byte master key (see pwencrypt.h for where it comes from),
 * from which each use derives its own key with HMAC-SHA256 over a label.
 *
 * Text pair: AES-256-CTR keystream XORed over the input, written as
 * lowercase hex. Deterministic (the output has no room for a nonce: at most
 * two characters per input byte); the counter block carries the input length
 * so that texts of different lengths use different keystreams.
 *
 * Datagram pair: encrypt-then-MAC. A fresh random 31-byte nonce (field A)
 * derives the message key of an AES-256-CTR keystream (length kept); field B
 * is HMAC-SHA256 over nonce, mode byte and ciphertext. Decryption verifies
 * the MAC in constant time before it writes anything.
 *
 * No state is kept between calls: every call reads the key setting anew and
 * works on its own stack, so the entry points may run on any thread.
 */
#include "pwencrypt.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define KEY_SIZE 32
#define MAC_SIZE 32
#define NONCE_SIZE PWENCRYPT_FIELD_A_SIZE
#define KEY_FILE_MAX 4096

static const char kDefaultKeySeed[] = "orknet pwencrypt default key v1";
static const char kLabelText[] = "orknet pwencrypt text v1";
static const char kLabelDatagramKey[] = "orknet pwencrypt datagram key v1";
static const char kLabelDatagramMac[] = "orknet pwencrypt datagram mac v1";

typedef struct
{
    const void *data;
    size_t size;
} Part;

/* HMAC-SHA256 of the concatenated parts. */
static int hmacSha256(const unsigned char *key, size_t keySize, const Part *parts, size_t count,
                      unsigned char out[MAC_SIZE])
{
    EVP_MAC *mac = EVP_MAC_fetch(NULL, "HMAC", NULL);
    EVP_MAC_CTX *ctx = mac ? EVP_MAC_CTX_new(mac) : NULL;
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    size_t written = 0;
    int ok = ctx && EVP_MAC_init(ctx, key, keySize, params);
    for (size_t i = 0; ok && i < count; ++i)
        ok = EVP_MAC_update(ctx, (const unsigned char *)parts[i].data, parts[i].size);
    ok = ok && EVP_MAC_final(ctx, out, &written, MAC_SIZE) && written == MAC_SIZE;
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    return ok;
}

/* XORs the AES-256-CTR keystream of (key, iv) over in[0..size) into out. */
static int ctrXor(const unsigned char key[KEY_SIZE], const unsigned char iv[16], const unsigned char *in,
                  unsigned char *out, size_t size)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), NULL, key, iv);
    size_t done = 0;
    while (ok && done < size) {
        /* EVP lengths are int: go in bounded steps. */
        const size_t step = size - done > 65536 ? 65536 : size - done;
        int produced = 0;
        ok = EVP_EncryptUpdate(ctx, out + done, &produced, in + done, (int)step) && (size_t)produced == step;
        done += step;
    }
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

static int isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/* Reads exactly 64 hex digits, with white space allowed around them. */
static int parseHexKey(const char *text, size_t size, unsigned char key[KEY_SIZE])
{
    size_t i = 0;
    while (i < size && isSpace(text[i]))
        ++i;
    if (size - i < 2 * KEY_SIZE)
        return 0;
    for (size_t k = 0; k < KEY_SIZE; ++k, i += 2) {
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return 0;
        key[k] = (unsigned char)(hi << 4 | lo);
    }
    while (i < size && isSpace(text[i]))
        ++i;
    return i == size;
}

static int readKeyFile(const char *path, unsigned char key[KEY_SIZE])
{
    char buffer[KEY_FILE_MAX];
    FILE *file = fopen(path, "rb");
    if (!file)
        return 0;
    const size_t size = fread(buffer, 1, sizeof buffer, file);
    const int whole = feof(file) && !ferror(file);
    fclose(file);
    const int ok = whole && parseHexKey(buffer, size, key);
    OPENSSL_cleanse(buffer, sizeof buffer);
    return ok;
}

/* The master key: environment, then key file, then the default. */
static int32_t masterKey(unsigned char key[KEY_SIZE])
{
    const char *hex = getenv("ORKNET_PWENCRYPT_KEY");
    if (hex && *hex)
        return parseHexKey(hex, strlen(hex), key) ? PWENCRYPT_OK : PWENCRYPT_ERR_KEY;
    const char *path = getenv("ORKNET_PWENCRYPT_KEY_FILE");
    if (path && *path)
        return readKeyFile(path, key) ? PWENCRYPT_OK : PWENCRYPT_ERR_KEY;
    if (!SHA256((const unsigned char *)kDefaultKeySeed, sizeof kDefaultKeySeed - 1, key))
        return PWENCRYPT_ERR_CRYPTO;
    return PWENCRYPT_OK;
}

/* The keys of one use: HMAC-SHA256(master, label) for each label. */
static int32_t derivedKeys(const char *const labels[], size_t count, unsigned char keys[][KEY_SIZE])
{
    unsigned char master[KEY_SIZE];
    int32_t result = masterKey(master);
    for (size_t i = 0; result == PWENCRYPT_OK && i < count; ++i) {
        const Part part = {labels[i], strlen(labels[i])};
        if (!hmacSha256(master, KEY_SIZE, &part, 1, keys[i]))
            result = PWENCRYPT_ERR_CRYPTO;
    }
    OPENSSL_cleanse(master, sizeof master);
    return result;
}

static int32_t textKey(unsigned char key[KEY_SIZE])
{
    static const char *const kLabels[] = {kLabelText};
    return derivedKeys(kLabels, 1, (unsigned char(*)[KEY_SIZE])key);
}

/* Counter block of the text keystream: the input length, then a zero counter. */
static void textIv(uint32_t length, unsigned char iv[16])
{
    memset(iv, 0, 16);
    for (int i = 0; i < 4; ++i)
        iv[i] = (unsigned char)(length >> (24 - 8 * i));
}

static void setLength(uint32_t *out, uint32_t value)
{
    if (out)
        *out = value;
}

static void clearText(void *output, uint32_t cap)
{
    if (output && cap > 0)
        *(char *)output = '\0';
}

/* Ends a deciphered text of @p size bytes in @p output: its terminator and
 * length on success, else an empty output (what was written is cleared). */
static void endText(int32_t result, void *output, uint32_t outputCap, uint32_t size, uint32_t *outputLen)
{
    if (result == PWENCRYPT_OK) {
        ((char *)output)[size] = '\0';
        setLength(outputLen, size);
    } else {
        memset(output, 0, size < outputCap ? size : outputCap);
    }
}

int32_t PWENCRYPT_CALL PwEncodeText(const void *input, uint32_t inputLen, void *output, uint32_t outputCap,
                                    uint32_t *outputLen)
{
    static const char kDigits[] = "0123456789abcdef";
    setLength(outputLen, 0);
    clearText(output, outputCap);
    if (!output || (!input && inputLen > 0))
        return PWENCRYPT_ERR_PARAM;
    if (inputLen > (UINT32_MAX - 1) / 2 || outputCap < 2 * inputLen + 1)
        return PWENCRYPT_ERR_SPACE;
    if (inputLen == 0)
        return PWENCRYPT_OK;

    unsigned char key[KEY_SIZE];
    unsigned char iv[16];
    int32_t result = textKey(key);
    unsigned char *bytes = result == PWENCRYPT_OK ? malloc(inputLen) : NULL;
    if (result == PWENCRYPT_OK && !bytes)
        result = PWENCRYPT_ERR_CRYPTO;
    textIv(inputLen, iv);
    if (bytes && !ctrXor(key, iv, (const unsigned char *)input, bytes, inputLen))
        result = PWENCRYPT_ERR_CRYPTO;
    if (result == PWENCRYPT_OK) {
        char *text = (char *)output;
        for (uint32_t i = 0; i < inputLen; ++i) {
            text[2 * i] = kDigits[bytes[i] >> 4];
            text[2 * i + 1] = kDigits[bytes[i] & 0x0f];
        }
        text[2 * inputLen] = '\0';
        setLength(outputLen, 2 * inputLen);
    }
    if (bytes)
        OPENSSL_cleanse(bytes, inputLen);
    free(bytes);
    OPENSSL_cleanse(key, sizeof key);
    return result;
}

int32_t PWENCRYPT_CALL PwDecodeText(const void *input, uint32_t inputLen, void *output, uint32_t outputCap,
                                    uint32_t *outputLen)
{
    setLength(outputLen, 0);
    clearText(output, outputCap);
    if (!output || (!input && inputLen > 0))
        return PWENCRYPT_ERR_PARAM;
    /* A terminator inside the given length ends the text. */
    const char *text = (const char *)input;
    const void *nul = inputLen ? memchr(text, '\0', inputLen) : NULL;
    const uint32_t length = nul ? (uint32_t)((const char *)nul - text) : inputLen;
    if (length % 2 != 0)
        return PWENCRYPT_ERR_FORMAT;
    const uint32_t plainLen = length / 2;
    if (outputCap < plainLen + 1)
        return PWENCRYPT_ERR_SPACE;
    if (plainLen == 0)
        return PWENCRYPT_OK;

    unsigned char *bytes = malloc(plainLen);
    if (!bytes)
        return PWENCRYPT_ERR_CRYPTO;
    int32_t result = PWENCRYPT_OK;
    for (uint32_t i = 0; i < plainLen && result == PWENCRYPT_OK; ++i) {
        const int hi = hexValue(text[2 * i]);
        const int lo = hexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            result = PWENCRYPT_ERR_FORMAT;
        else
            bytes[i] = (unsigned char)(hi << 4 | lo);
    }

    unsigned char key[KEY_SIZE];
    unsigned char iv[16];
    if (result == PWENCRYPT_OK)
        result = textKey(key);
    textIv(plainLen, iv);
    if (result == PWENCRYPT_OK && !ctrXor(key, iv, bytes, (unsigned char *)output, plainLen))
        result = PWENCRYPT_ERR_CRYPTO;
    endText(result, output, outputCap, plainLen, outputLen);
    OPENSSL_cleanse(bytes, plainLen);
    free(bytes);
    OPENSSL_cleanse(key, sizeof key);
    return result;
}

/* Keys of one datagram: [0] derives the message key from the nonce, [1] is the MAC key. */
static int32_t datagramKeys(unsigned char keys[2][KEY_SIZE])
{
    static const char *const kLabels[] = {kLabelDatagramKey, kLabelDatagramMac};
    return derivedKeys(kLabels, 2, keys);
}

static int messageKeyOf(const unsigned char keys[2][KEY_SIZE], const unsigned char *nonce,
                        unsigned char messageKey[KEY_SIZE])
{
    const Part part = {nonce, NONCE_SIZE};
    return hmacSha256(keys[0], KEY_SIZE, &part, 1, messageKey);
}

static int tagOf(const unsigned char keys[2][KEY_SIZE], const unsigned char *nonce, unsigned char mode,
                 const void *cipherText, uint32_t n, unsigned char tag[MAC_SIZE])
{
    const Part parts[] = {{nonce, NONCE_SIZE}, {&mode, 1}, {cipherText, n}};
    return hmacSha256(keys[1], KEY_SIZE, parts, 3, tag);
}

int32_t PWENCRYPT_CALL PwEncryptDatagram(const void *text, uint32_t n, void *output, uint32_t outputCap,
                                         uint32_t *outputLen, void *fieldA, uint32_t fieldALen,
                                         uint32_t *fieldAUsed, void *fieldB, uint32_t fieldBLen,
                                         uint32_t *fieldBUsed, uint32_t *mode)
{
    setLength(outputLen, 0);
    setLength(fieldAUsed, 0);
    setLength(fieldBUsed, 0);
    if (!output || !fieldA || !fieldB || !mode || (!text && n > 0))
        return PWENCRYPT_ERR_PARAM;
    if (fieldALen < NONCE_SIZE || fieldBLen < MAC_SIZE)
        return PWENCRYPT_ERR_PARAM;
    if (outputCap < n)
        return PWENCRYPT_ERR_SPACE;

    unsigned char keys[2][KEY_SIZE];
    unsigned char nonce[NONCE_SIZE];
    unsigned char messageKey[KEY_SIZE];
    unsigned char tag[MAC_SIZE];
    static const unsigned char kZeroIv[16] = {0};
    const unsigned char version = PWENCRYPT_DATAGRAM_MODE;
    int32_t result = datagramKeys(keys);
    if (result == PWENCRYPT_OK && RAND_bytes(nonce, NONCE_SIZE) != 1)
        result = PWENCRYPT_ERR_CRYPTO;
    if (result == PWENCRYPT_OK
        && !(messageKeyOf(keys, nonce, messageKey)
             && ctrXor(messageKey, kZeroIv, (const unsigned char *)text, output, n)
             && tagOf(keys, nonce, version, output, n, tag)))
        result = PWENCRYPT_ERR_CRYPTO;
    if (result == PWENCRYPT_OK) {
        memcpy(fieldA, nonce, NONCE_SIZE);
        memcpy(fieldB, tag, MAC_SIZE);
        *mode = version;
        setLength(outputLen, n);
        setLength(fieldAUsed, NONCE_SIZE);
        setLength(fieldBUsed, MAC_SIZE);
    } else {
        memset(output, 0, n);
    }
    OPENSSL_cleanse(keys, sizeof keys);
    OPENSSL_cleanse(messageKey, sizeof messageKey);
    return result;
}

int32_t PWENCRYPT_CALL PwDecryptDatagram(const void *input, uint32_t n, int32_t mode, const void *fieldA,
                                         uint32_t fieldALen, const void *fieldB, uint32_t fieldBLen, void *output,
                                         uint32_t outputCap, uint32_t *outputLen)
{
    setLength(outputLen, 0);
    clearText(output, outputCap);
    if (!output || !fieldA || !fieldB || (!input && n > 0))
        return PWENCRYPT_ERR_PARAM;
    if (fieldALen < NONCE_SIZE || fieldBLen < MAC_SIZE)
        return PWENCRYPT_ERR_PARAM;
    if (mode != PWENCRYPT_DATAGRAM_MODE)
        return PWENCRYPT_ERR_AUTH;
    if (outputCap < 1 || n > outputCap - 1)
        return PWENCRYPT_ERR_SPACE;

    unsigned char keys[2][KEY_SIZE];
    unsigned char messageKey[KEY_SIZE];
    unsigned char tag[MAC_SIZE];
    static const unsigned char kZeroIv[16] = {0};
    const unsigned char *nonce = (const unsigned char *)fieldA;
    int32_t result = datagramKeys(keys);
    if (result == PWENCRYPT_OK && !tagOf(keys, nonce, (unsigned char)mode, input, n, tag))
        result = PWENCRYPT_ERR_CRYPTO;
    /* Nothing is deciphered before the MAC verified. */
    if (result == PWENCRYPT_OK && CRYPTO_memcmp(tag, fieldB, MAC_SIZE) != 0)
        result = PWENCRYPT_ERR_AUTH;
    if (result == PWENCRYPT_OK
        && !(messageKeyOf(keys, nonce, messageKey)
             && ctrXor(messageKey, kZeroIv, (const unsigned char *)input, output, n)))
        result = PWENCRYPT_ERR_CRYPTO;
    endText(result, output, outputCap, n, outputLen);
    OPENSSL_cleanse(keys, sizeof keys);
    OPENSSL_cleanse(messageKey, sizeof messageKey);
    return result;
}
