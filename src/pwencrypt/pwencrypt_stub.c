/* Placeholder entry points until the cipher lands. */
#include "pwencrypt.h"

/* Ignores its arguments except for setting *ol to 0 when given, and returns -1, which is none of
   the PWENCRYPT_ result codes. */
int32_t PwEncodeText(const void *i, uint32_t l, void *o, uint32_t c, uint32_t *ol)
{ (void)i; (void)l; (void)o; (void)c; if (ol) *ol = 0; return -1; }
int32_t PwDecodeText(const void *i, uint32_t l, void *o, uint32_t c, uint32_t *ol)
{ (void)i; (void)l; (void)o; (void)c; if (ol) *ol = 0; return -1; }
/* Returns -1 and writes to none of its arguments, including its length outputs and *m. */
int32_t PwEncryptDatagram(const void *t, uint32_t n, void *o, uint32_t c, uint32_t *u1, void *a, uint32_t al,
                          uint32_t *u2, void *b, uint32_t bl, uint32_t *u3, uint32_t *m)
{ (void)t; (void)n; (void)o; (void)c; (void)u1; (void)a; (void)al; (void)u2; (void)b; (void)bl; (void)u3; (void)m; return -1; }
/* Like the text decoder, it only sets *ol to 0 when given and returns -1. */
int32_t PwDecryptDatagram(const void *i, uint32_t n, int32_t m, const void *a, uint32_t al, const void *b,
                          uint32_t bl, void *o, uint32_t c, uint32_t *ol)
{ (void)i; (void)n; (void)m; (void)a; (void)al; (void)b; (void)bl; (void)o; (void)c; if (ol) *ol = 0; return -1; }
