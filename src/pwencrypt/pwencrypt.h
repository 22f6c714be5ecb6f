/*
 * pwencrypt — the password-cipher library.
 *
 * Four entry points, exported by name on every system and, on Windows, by
 * ordinal as well (1, 2, 4, 5; see pwencrypt.def). All return
 * PWENCRYPT_OK (0) on success and one of the PWENCRYPT_ERR_ codes otherwise;
 * on failure the output is left empty (its first byte zero, output length 0).
 *
 * The key is a setting, read anew on every call, in this order:
 *  1. the environment variable ORKNET_PWENCRYPT_KEY: 64 hexadecimal digits
 *     (32 bytes), white space around them allowed;
 *  2. else the file named by ORKNET_PWENCRYPT_KEY_FILE, holding the same;
 *  3. else the default key: SHA-256 of the ASCII text
 *     "orknet pwencrypt default key v1", so that peers built from this
 *     component interoperate out of the box. Installations that care set
 *     their own key on both sides.
 * A key setting that is present but malformed or unreadable makes every call
 * fail with PWENCRYPT_ERR_KEY rather than fall back to the default. The
 * library prints nothing, and no key or plain text ever leaves it.
 *
 * Every entry point is thread-safe: no state is kept between calls.
 */
#ifndef PWENCRYPT_H
#define PWENCRYPT_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#  define PWENCRYPT_CALL __stdcall
#else
#  define PWENCRYPT_CALL
#endif

#if defined(_WIN32)
#  if defined(PWENCRYPT_BUILDING)
#    define PWENCRYPT_API __declspec(dllexport)
#  else
#    define PWENCRYPT_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define PWENCRYPT_API __attribute__((visibility("default")))
#else
#  define PWENCRYPT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** Sizes of the cipher fields carried in a discovery command header. */
#define PWENCRYPT_FIELD_A_SIZE 31
#define PWENCRYPT_FIELD_B_SIZE 32

/** The datagram scheme this library writes and accepts (the datagram's mode). */
#define PWENCRYPT_DATAGRAM_MODE 1

/** Results. */
#define PWENCRYPT_OK 0
#define PWENCRYPT_ERR_PARAM 1  /**< a null pointer, or a cipher field too small */
#define PWENCRYPT_ERR_SPACE 2  /**< the output buffer is too small */
#define PWENCRYPT_ERR_KEY 3    /**< the key setting is malformed or its file unreadable */
#define PWENCRYPT_ERR_FORMAT 4 /**< a text PwEncodeText cannot have produced */
#define PWENCRYPT_ERR_AUTH 5   /**< a datagram that does not verify, or of an unknown mode */
#define PWENCRYPT_ERR_CRYPTO 6 /**< the cipher, MAC, random source or memory failed */

/**
 * (ordinal 1) Enciphers bytes into a zero-terminated text of exactly
 * 2 * inputLen lowercase hexadecimal characters. Deterministic: the same
 * input under the same key gives the same text.
 *
 * @param input     input bytes (may be NULL when inputLen is 0).
 * @param inputLen  number of input bytes.
 * @param output    output buffer; receives the text and its terminator.
 * @param outputCap capacity of @p output: at least 2 * inputLen + 1.
 * @param outputLen (out, may be NULL) characters written, terminator
 *                  excluded; 0 on failure.
 * @return PWENCRYPT_OK, PWENCRYPT_ERR_PARAM, PWENCRYPT_ERR_SPACE,
 *         PWENCRYPT_ERR_KEY or PWENCRYPT_ERR_CRYPTO.
 */
PWENCRYPT_API int32_t PWENCRYPT_CALL PwEncodeText(const void *input, uint32_t inputLen, void *output,
                                                  uint32_t outputCap, uint32_t *outputLen);

/**
 * (ordinal 2) Inverse of PwEncodeText: deciphers its text back into the
 * original bytes, followed by a zero byte.
 *
 * @param input     the text; it ends at @p inputLen or at a zero byte before.
 * @param inputLen  length of the text.
 * @param output    output buffer.
 * @param outputCap capacity of @p output: at least inputLen / 2 + 1.
 * @param outputLen (out, may be NULL) bytes written, terminator excluded.
 * @return PWENCRYPT_OK; PWENCRYPT_ERR_FORMAT for an odd length or a
 *         character that is not a hex digit; else as PwEncodeText.
 */
PWENCRYPT_API int32_t PWENCRYPT_CALL PwDecodeText(const void *input, uint32_t inputLen, void *output,
                                                  uint32_t outputCap, uint32_t *outputLen);

/**
 * (ordinal 4) Enciphers a datagram text, keeping its length: exactly @p n
 * bytes of ciphertext in @p output, and no terminator. Authenticated: a
 * fresh random nonce goes to field A, HMAC-SHA256 over nonce, mode byte and
 * ciphertext to field B, and *mode receives PWENCRYPT_DATAGRAM_MODE (its
 * low byte travels as the datagram's mode). PwDecryptDatagram with the same
 * key inverts it.
 *
 * @param text       plain text, @p n bytes (may be NULL when n is 0).
 * @param n          length of the text.
 * @param output     output buffer, @p outputCap bytes.
 * @param outputCap  capacity of @p output, at least @p n (the callers give 1024).
 * @param outputLen  (out, may be NULL) bytes written to @p output.
 * @param fieldA     cipher field A, @p fieldALen bytes.
 * @param fieldALen  size of field A, at least PWENCRYPT_FIELD_A_SIZE.
 * @param fieldAUsed (out, may be NULL) bytes written to field A.
 * @param fieldB     cipher field B, @p fieldBLen bytes.
 * @param fieldBLen  size of field B, at least PWENCRYPT_FIELD_B_SIZE.
 * @param fieldBUsed (out, may be NULL) bytes written to field B.
 * @param mode       (out) the scheme version.
 * @return PWENCRYPT_OK; PWENCRYPT_ERR_PARAM for a null pointer or a field
 *         too small; PWENCRYPT_ERR_SPACE when @p n exceeds @p outputCap;
 *         PWENCRYPT_ERR_KEY, PWENCRYPT_ERR_CRYPTO. The fields and *mode are
 *         written only on success.
 */
PWENCRYPT_API int32_t PWENCRYPT_CALL PwEncryptDatagram(const void *text, uint32_t n, void *output,
                                                       uint32_t outputCap, uint32_t *outputLen, void *fieldA,
                                                       uint32_t fieldALen, uint32_t *fieldAUsed, void *fieldB,
                                                       uint32_t fieldBLen, uint32_t *fieldBUsed, uint32_t *mode);

/**
 * (ordinal 5) Deciphers a datagram text made by PwEncryptDatagram and writes
 * it followed by a zero byte.
 *
 * Refuses, writing nothing but an empty text, a datagram whose MAC does not
 * verify or whose mode is not PWENCRYPT_DATAGRAM_MODE (PWENCRYPT_ERR_AUTH),
 * and one that would not fit with its terminator (PWENCRYPT_ERR_SPACE): at
 * most outputCap - 1 bytes are written, then a zero byte.
 *
 * @param input     ciphertext, @p n bytes.
 * @param n         its length.
 * @param mode      the datagram's mode byte, sign-extended.
 * @param fieldA    cipher field A as received.
 * @param fieldALen its size, at least PWENCRYPT_FIELD_A_SIZE.
 * @param fieldB    cipher field B as received.
 * @param fieldBLen its size, at least PWENCRYPT_FIELD_B_SIZE.
 * @param output    output buffer.
 * @param outputCap its capacity (the callers give 2048).
 * @param outputLen (out, may be NULL) plain bytes written, terminator excluded.
 * @return PWENCRYPT_OK or a PWENCRYPT_ERR_ code as above.
 */
PWENCRYPT_API int32_t PWENCRYPT_CALL PwDecryptDatagram(const void *input, uint32_t n, int32_t mode,
                                                       const void *fieldA, uint32_t fieldALen, const void *fieldB,
                                                       uint32_t fieldBLen, void *output, uint32_t outputCap,
                                                       uint32_t *outputLen);

#ifdef __cplusplus
}
#endif

#endif /* PWENCRYPT_H */
