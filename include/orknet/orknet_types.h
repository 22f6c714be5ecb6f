/*
 * orknet — calling convention, handle and event function types.
 *
 * Included by <orknet/orknet.h>; include that header instead.
 */
#ifndef ORKNET_TYPES_H
#define ORKNET_TYPES_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#  define ORKNET_CALL __stdcall
#else
#  define ORKNET_CALL
#endif

#if defined(_WIN32)
#  if defined(ORKNET_BUILDING_LIBRARY)
#    define ORKNET_API __declspec(dllexport)
#  else
#    define ORKNET_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define ORKNET_API __attribute__((visibility("default")))
#else
#  define ORKNET_API
#endif

#ifdef __cplusplus
#  define ORKNET_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#  define ORKNET_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Offset check usable in C and C++ for the packed records. */
#include <stddef.h>
#define ORKNET_CHECK_OFFSET(type, field, off) \
    ORKNET_STATIC_ASSERT(offsetof(type, field) == (off), #type "." #field " must be at offset " #off)
#define ORKNET_CHECK_SIZE(type, size) \
    ORKNET_STATIC_ASSERT(sizeof(type) == (size), #type " must be " #size " bytes")

#ifdef __cplusplus
extern "C" {
#endif

/**
 * Opaque session handle. Issued by the registry at login (device, talk or
 * update session), never 0 for a live session, never reused within a process.
 */
typedef uint32_t ORKNET_HANDLE;

/**
 * The caller's event function.
 *
 * @param event one of the ORKNET_EVENT_ codes
 * @param data  the event's record (see each code); owned by the library and
 *              valid only for the duration of the call: copy what you keep.
 * @return ignored by the library.
 *
 * Called on library threads (heartbeat, search) and on the caller's own
 * thread (update, talk), possibly from several threads at once and never
 * under a library lock: it must be safe to run concurrently with itself and
 * must not throw.
 */
typedef int32_t (ORKNET_CALL *ORKNET_EventCallback)(int32_t event, void *data);

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_TYPES_H */
