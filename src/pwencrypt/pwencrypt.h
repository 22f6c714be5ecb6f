/*
 * pwencrypt — the password-cipher library.
 *
 * Four entry points, exported by name on every system and, on Windows, by
 * ordinal as well (1, 2, 4, 5; see pwencrypt.def). All return 0 on success.
 *
 * Key material is a setting, never compiled-in secret: the environment
 * variable ORKNET_PWENCRYPT_KEY (64 hexadecimal digits), or the file named by
 * ORKNET_PWENCRYPT_KEY_FILE holding the same; without either the documented
 * default key of the product is used, so that peers built to the same
 * component interoperate out of the box. No key is ever printed.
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

/**
 * (ordinal 1) Enciphers a text into a zero-terminated printable text of at
 * most 2 * inputLen characters.
 *
 * @param input     input bytes (may be NULL when inputLen is 0).
 * @param inputLen  number of input bytes.
 * @param output    output buffer; receives the text and its terminator.
 * @param outputCap capacity of @p output; 2 * inputLen + 1 always suffices.
 * @param outputLen (out, may be NULL) characters written, terminator excluded.
 * @return 0; non-zero when the output does not fit (output then empty).
 */
PWENCRYPT_API int32_t PWENCRYPT_CALL PwEncodeText(const void *input, uint32_t inputLen, void *output,
                                                  uint32_t outputCap, uint32_t *outputLen);

/**
 * (ordinal 2) Inverse of PwEncodeText: deciphers its text back into the
 * original bytes, zero-terminated within @p outputCap.
 * @return 0; non-zero for a text PwEncodeText cannot have produced or an
 *         output that does not fit (output then empty).
 */
PWENCRYPT_API int32_t PWENCRYPT_CALL PwDecodeText(const void *input, uint32_t inputLen, void *output,
                                                  uint32_t outputCap, uint32_t *outputLen);

/**
 * (ordinal 4) Enciphers a datagram text, keeping its length: exactly @p n
 * bytes of ciphertext in @p output. Authenticated: a fresh random nonce goes
 * to field A, a MAC over nonce, mode and ciphertext to field B, and *mode
 * receives the scheme version (its low byte travels as the datagram's mode).
 *
 * @param text      plain text, @p n bytes.
 * @param n         length of the text.
 * @param output    output buffer, at least @p n bytes (@p outputCap).
 * @param outputCap capacity of @p output (the callers give 1024).
 * @param unused1   may be NULL; set to 0.
 * @param fieldA    cipher field A, @p fieldALen bytes (31).
 * @param fieldALen size of field A.
 * @param unused2   may be NULL; set to 0.
 * @param fieldB    cipher field B, @p fieldBLen bytes (32).
 * @param fieldBLen size of field B.
 * @param unused3   may be NULL; set to 0.
 * @param mode      (out) scheme version.
 * @return 0; non-zero for bad arguments, a text longer than the output or
 *         fields too small.
 */
PWENCRYPT_API int32_t PWENCRYPT_CALL PwEncryptDatagram(const void *text, uint32_t n, void *output,
                                                       uint32_t outputCap, uint32_t *unused1, void *fieldA,
                                                       uint32_t fieldALen, uint32_t *unused2, void *fieldB,
                                                       uint32_t fieldBLen, uint32_t *unused3, uint32_t *mode);

/**
 * (ordinal 5) Deciphers a datagram text made by PwEncryptDatagram.
 *
 * Refuses (non-zero result, output left empty) a datagram whose MAC does not
 * verify, an unknown mode, or a text that would not fit with its terminator:
 * at most outputCap - 1 bytes are written, then a zero byte.
 *
 * @param input     ciphertext, @p n bytes.
 * @param n         its length.
 * @param mode      the datagram's mode byte, sign-extended.
 * @param fieldA    cipher field A as received.
 * @param fieldALen its size (31).
 * @param fieldB    cipher field B as received.
 * @param fieldBLen its size (32).
 * @param output    output buffer.
 * @param outputCap its capacity (the callers give 2048).
 * @param outputLen (out, may be NULL) plain bytes written.
 * @return 0 or non-zero as above.
 */
PWENCRYPT_API int32_t PWENCRYPT_CALL PwDecryptDatagram(const void *input, uint32_t n, int32_t mode,
                                                       const void *fieldA, uint32_t fieldALen, const void *fieldB,
                                                       uint32_t fieldBLen, void *output, uint32_t outputCap,
                                                       uint32_t *outputLen);

#ifdef __cplusplus
}
#endif

#endif /* PWENCRYPT_H */
