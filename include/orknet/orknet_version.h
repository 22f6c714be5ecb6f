/*
 * orknet — the version of these headers and of the library they belong to.
 *
 * Included by <orknet/orknet.h>; include that header instead.
 *
 * The major version is the number of the shared library's soname
 * (liborknet.so.MAJOR): a program built against one major version runs with
 * every later minor and patch version of it. A new major version changes
 * the soname.
 */
#ifndef ORKNET_VERSION_H
#define ORKNET_VERSION_H

#define ORKNET_VERSION_MAJOR 0
#define ORKNET_VERSION_MINOR 1
#define ORKNET_VERSION_PATCH 0

/** "MAJOR.MINOR.PATCH" */
#define ORKNET_VERSION_STRING "0.1.0"

/** The version as one number to compare in #if: 0x00MMmmpp. */
#define ORKNET_VERSION_NUMBER \
    ((ORKNET_VERSION_MAJOR << 16) | (ORKNET_VERSION_MINOR << 8) | ORKNET_VERSION_PATCH)

#endif
