/*
 * orknet — client library for configuring network cameras.
 *
 * The whole interface: 52 ORKNET_ functions, their result codes and the
 * packed records they exchange. Usable from C and C++.
 *
 * General rules, valid for every function unless its comment says otherwise:
 *
 *  - Every function returns an int32_t result code: ORKNET_OK (0), a library
 *    error (ORKNET_ERR_*, negative) or a device reply code (positive) passed
 *    through unchanged.
 *  - Handles are issued by the login functions and looked up on every call.
 *    A null, unknown, logged-out handle, or a handle of another family
 *    (device / talk / update session), gives ORKNET_ERR_PARAM (ORKNET_Update
 *    and ORKNET_ExportParam name their own result for a null handle).
 *  - Functions may be called from any thread, concurrently. A call in flight
 *    keeps its session alive: a logout on another thread never frees an
 *    object still in use; the session ends when the last call on it returns.
 *  - No exception leaves the library: a failure inside gives
 *    ORKNET_ERR_EXCEPTION (or the result the function's comment names).
 *  - The caller owns every buffer and record it passes; the library keeps no
 *    pointer after a call returns, except the event function.
 *  - Records are 1-byte packed, little-endian, texts zero-terminated within
 *    their fixed width.
 */
#ifndef ORKNET_H
#define ORKNET_H

#include "orknet_version.h"
#include "orknet_types.h"
#include "orknet_codes.h"
#include "orknet_records.h"
#include "orknet_params.h"
#include "orknet_device.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ========================================================================
 * Library and search
 * ====================================================================== */

/**
 * Sets the event function through which the library reports events.
 *
 * @param callback the function; NULL leaves the current one in place (there
 *        is no way to clear it once set).
 * @return ORKNET_OK.
 *
 * Thread-safety: a plain store; events being raised on other threads use
 * either the old or the new function.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_SetEventCallback(ORKNET_EventCallback callback);

/**
 * Starts a device search on the local networks.
 *
 * One search worker runs per usable local IPv4 address (an up, running,
 * non-loopback interface with a hardware address; 127.0.0.1 excluded). Each
 * sends the search request to the multicast group 239.255.255.239 and to
 * 255.255.255.255, UDP port 60005, every 2 s, and reports every reply as
 * ORKNET_EVENT_DEVICE_FOUND with a DeviceInfoRecord, until the duration ends
 * or ORKNET_StopSearchDevice is called. Replies are not de-duplicated.
 *
 * @param localAddress "0.0.0.0" for every usable address, else the dotted
 *        text of the one local address to search from (exact comparison).
 * @param durationMs   search duration in milliseconds; below 500 means 500.
 * @param unused1      not used.
 * @param unused2      not used.
 * @return ORKNET_OK (also when no address qualified); ORKNET_ERR_PARAM for a
 *         NULL address text.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_StartSearchDevice(const char *localAddress, uint32_t durationMs,
                                                        uint32_t unused1, uint32_t unused2);

/**
 * Stops every search worker and waits for its threads. No event 5 is raised
 * after this returns.
 *
 * Called from the event function (on a search thread), it cannot wait for
 * that thread: it tells every worker to end and returns; other receivers may
 * still deliver the event they are handling for up to about 200 ms. The next
 * stop, or the unloading of the library, joins them.
 *
 * @return ORKNET_OK.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_StopSearchDevice(void);

/**
 * Enciphers a password text with the password-cipher library.
 *
 * @param input      input bytes.
 * @param inputLen   number of input bytes.
 * @param output     output buffer, receives a zero-terminated text.
 * @param outputSize capacity of @p output; 2 * inputLen + 1 always suffices
 *                   (a smaller one gets an empty text and a non-zero result).
 * @param outputLen  (out) length written by the cipher; 0 when it produced
 *                   nothing. Must not be NULL.
 * @return the cipher library's own result, unchanged (0 on success);
 *         ORKNET_ERR_PARAM when @p outputLen is NULL.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_ParmEncode(const void *input, uint32_t inputLen, void *output,
                                                 uint32_t outputSize, uint32_t *outputLen);

/* ========================================================================
 * Device session
 * ====================================================================== */

/**
 * Logs in to a device over HTTP and creates a device session.
 *
 * Only the MD5 digest of "user:password" is sent. The session keeps the
 * credentials for the heartbeat's own re-login.
 *
 * @param host      device address text (at most 127 characters, no control
 *                  characters).
 * @param port      device HTTP port.
 * @param user      user name (at most 31 characters, no control characters).
 * @param password  password (at most 31 characters, no control characters).
 * @param userValue returned in every session event record.
 * @param handle    (out) the new session's handle. Must not be NULL.
 * @return ORKNET_OK (also when the device answered ORKNET_DEV_OK_NOTICE);
 *         ORKNET_ERR_PARAM for bad arguments; ORKNET_ERR_NETWORK when the
 *         device cannot be reached; ORKNET_ERR_FAILED for an unusable reply;
 *         or the device's reply code. Only ORKNET_OK writes @p handle and
 *         leaves a session behind.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_Login(const char *host, uint16_t port, const char *user,
                                            const char *password, uint32_t userValue,
                                            ORKNET_HANDLE *handle);

/**
 * Logs out: stops the heartbeat, sends the logout request and ends the
 * session. The handle is invalid afterwards.
 *
 * @return ORKNET_OK whatever the device answered; ORKNET_ERR_PARAM for an
 *         unknown handle; ORKNET_ERR_EXCEPTION (session left registered).
 *
 * May be called from the event function: it then stops the heartbeat loop
 * without waiting for its own thread, which the library joins at the next
 * ORKNET_Logout() or ORKNET_CloseHeartBeat() called outside the event
 * function (waiting, if need be, until that event function has returned),
 * or when it is unloaded. An event function must therefore not wait for a
 * thread that is calling ORKNET_Logout() or ORKNET_CloseHeartBeat().
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_Logout(ORKNET_HANDLE handle);

/**
 * Starts the heartbeat: a keep-alive request at once and then every 3 s on a
 * thread of the session, raising ORKNET_EVENT_ONLINE, ORKNET_EVENT_OFFLINE
 * and ORKNET_EVENT_ONLINE_NOTICE, and logging in again by itself when the
 * device dropped the session.
 *
 * @return ORKNET_OK; ORKNET_ERR_PARAM for an unknown handle.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_OpenHeartBeat(ORKNET_HANDLE handle);

/**
 * Stops the heartbeat and waits for a tick in progress to finish; between
 * ticks it returns at once.
 *
 * Called outside the event function, it also joins the heartbeat threads of
 * sessions closed or logged out from their own event function, as
 * ORKNET_Logout() does.
 *
 * @return ORKNET_OK; ORKNET_ERR_PARAM for an unknown handle.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_CloseHeartBeat(ORKNET_HANDLE handle);

/**
 * Replaces the session's HTTP port; the next exchange uses it.
 *
 * @return ORKNET_OK; ORKNET_ERR_PARAM for an unknown handle.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_UpdateConnPort(ORKNET_HANDLE handle, uint16_t port);

/* ========================================================================
 * Configuration
 * ====================================================================== */

/**
 * Reads one configuration record.
 *
 * @param handle      device session.
 * @param type        ORKNET_CFG_ type code.
 * @param buffer      (out) the record's packed struct.
 * @param size        (in) pointer to the buffer's size in bytes; read, never
 *                    written. Must not be NULL.
 * @param channelWord ORKNET_CHANNEL_WORD(channel, stream).
 * @return ORKNET_OK; ORKNET_DEV_NO_RECORD when the device has no record;
 *         ORKNET_ERR_PARAM (also for a size below the record's size);
 *         ORKNET_ERR_FAILED for a type without a read; a network error; the
 *         device's own code when it answers with a code and no record (the
 *         buffer is then left as it was).
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_GetServerConfig(ORKNET_HANDLE handle, uint32_t type, void *buffer,
                                                      const uint32_t *size, uint32_t channelWord);

/**
 * Writes one configuration record.
 *
 * @param handle      device session.
 * @param type        ORKNET_CFG_ type code.
 * @param buffer      the record's packed struct.
 * @param size        the buffer's size in bytes.
 * @param channelWord ORKNET_CHANNEL_WORD(channel, stream).
 * @return ORKNET_OK when the device took the record, and also for a type that
 *         has no write (nothing is sent then); the device's own code when it
 *         refuses the record; ORKNET_ERR_PARAM for an unknown handle, or for
 *         a size below the record's size; ORKNET_ERR_FAILED for a record the
 *         library cannot write or a reply without a code; ORKNET_ERR_NETWORK
 *         when the device could not be reached or did not answer;
 *         ORKNET_ERR_EXCEPTION.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_SetServerConfig(ORKNET_HANDLE handle, uint32_t type, const void *buffer,
                                                      uint32_t size, uint32_t channelWord);

/**
 * Reads the extended form of a record (only ORKNET_CFG_DEVICEINFO).
 * Arguments as ORKNET_GetServerConfig.
 *
 * @return ORKNET_OK whatever the read gave; ORKNET_ERR_PARAM for an unknown
 *         handle, a NULL size pointer, or a size below the record's size.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_GetServerConfigV2(ORKNET_HANDLE handle, uint32_t type, void *buffer,
                                                        const uint32_t *size, uint32_t channelWord);

/**
 * Reserved extended write: sends nothing.
 *
 * @return ORKNET_OK; ORKNET_ERR_PARAM for an unknown handle.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_SetServerConfigV2(ORKNET_HANDLE handle, uint32_t type,
                                                        const void *buffer, uint32_t size,
                                                        uint32_t channelWord);

/**
 * Asks the device for several abilities at once: what a setting offers on a
 * channel and stream (option lists, ranges, resolutions, encoders) and some
 * device maxima, in one query.
 *
 * @param handle     device session.
 * @param entries    array of AbilityRequest (4 bytes each: u16 ability id,
 *                   u8 channel, u8 stream; see ORKNET_ABILITY_VI ... in
 *                   <orknet/orknet_params_media.h>). The query carries the
 *                   channel and stream of the last entry; every answer is
 *                   read for them.
 * @param entriesLen byte length of @p entries; entriesLen / 4 entries are
 *                   asked for (a remainder is ignored).
 * @param result     (out) result buffer: for each entry in order whose id
 *                   has an answer (ORKNET_AbilityItemSize() not 0), a
 *                   uint32_t count n followed by n items of that size, packed
 *                   without padding. The comment of ORKNET_AbilityItemSize()
 *                   shows how to walk it.
 * @param resultSize (in) pointer to the result buffer's size in bytes; read,
 *                   never written. Must not be NULL.
 * @param data       optional text sent as the query's data, percent-encoded;
 *                   NULL sends the current Unix time.
 * @param unused     not used.
 * @return ORKNET_OK when every answer was laid into @p result;
 *         ORKNET_ERR_PARAM for an unknown handle or a NULL @p resultSize;
 *         ORKNET_ERR_FAILED for a NULL or empty @p entries or @p result, an
 *         entry whose id names no ability (nothing is sent then), a query
 *         too long for its 1024-byte buffer, or answers that do not fit in
 *         @p resultSize bytes (nothing is written beyond it; the answers of
 *         the entries before are); a network error; the device's code when
 *         it refused the query.
 *
 * Thread-safe: each call uses a connection of its own.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_GetServerCapability(ORKNET_HANDLE handle, const void *entries,
                                                          uint32_t entriesLen, void *result,
                                                          const uint32_t *resultSize, const char *data,
                                                          uint32_t unused);

/**
 * Asks the device to check a record without applying it. Only the clock
 * (ORKNET_CFG_TIME) can be checked.
 *
 * @param handle      device session.
 * @param type        ORKNET_CFG_TIME.
 * @param buffer      the ParamTime to check.
 * @param size        (in) pointer to the buffer's size. Must not be NULL.
 * @param channelWord ORKNET_CHANNEL_WORD(channel, stream).
 * @param description (out, may be NULL) the device's number for what it
 *                    found (0 when nothing; else the field at fault, by the
 *                    device's own numbering); left untouched when the reply
 *                    has none.
 * @return the device's verdict: 0 when the record is valid, else its code;
 *         ORKNET_ERR_PARAM (unknown handle, NULL size pointer, a size below
 *         sizeof(ParamTime)); ORKNET_ERR_FAILED (another type, a NULL
 *         buffer, a reply without a verdict); ORKNET_ERR_NETWORK.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_CheckParam(ORKNET_HANDLE handle, uint32_t type, const void *buffer,
                                                 const uint32_t *size, uint32_t channelWord,
                                                 uint32_t *description);

/**
 * Restores the device's defaults for every module and reboots it (the
 * restore-defaults operation with no module or filter named and the reboot
 * flag 1).
 *
 * @return ORKNET_OK, a library error or the device's code (see Device
 *         operations below).
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_ToDefaultParam(ORKNET_HANDLE handle);

/**
 * Restores the defaults of a selection of modules.
 *
 * @param handle      device session.
 * @param modules     module ids, sent as signed decimals joined by ","
 *                    (NULL or a count of 0: none named).
 * @param moduleCount number of module ids.
 * @param filters     ids of what to leave out, sent the same way (NULL or a
 *                    count of 0: none named).
 * @param filterCount number of filter ids.
 * @param reboot      1 to reboot afterwards, 0 not to.
 * @return ORKNET_OK, a library error or the device's code (see Device
 *         operations below); ORKNET_ERR_FAILED when the lists do not fit
 *         in one request (nothing is sent).
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_ToDefaultParamEx(ORKNET_HANDLE handle, const int32_t *modules,
                                                       uint32_t moduleCount, const int32_t *filters,
                                                       uint32_t filterCount, uint32_t reboot);

/**
 * Exports the device's parameters to files on the PC.
 *
 * Each export code is a configuration type code (ORKNET_CFG_); the codes
 * that have a file are 1 ("sys.def": the device's name), 3-10, 12, 13, 17,
 * 18, 25-33, 37-39, 50-52, 54, 57, 59, 75, 76, 78, 80-82, 100, 102, 105,
 * 106, 136, 212 (the record as the device sent it, in "<name>.def") and 202
 * ("sysinfo.ini": the [onvif] lines manufacturer=, hardware_name= and
 * hardware_id= of the values the device has). Codes 0, 2, 103, 104, 135 and
 * 200 are accepted and write nothing. The requests go one after the other
 * on one connection.
 *
 * The files go to the folder "Quorvel/devConfigFile" in "$PUBLIC/Documents",
 * or, where $PUBLIC is unset or empty, in the user's documents folder:
 * "sysinfo.ini" into its sub-folder "fixed", every other file into "000".
 * Folders that are missing are created; a file of the same name is replaced.
 * A record whose reply is not XML is left out.
 *
 * @param handle   device session: a handle that names no session (NULL
 *                 among them) gives ORKNET_ERR_FAILED, a session of another
 *                 family ORKNET_ERR_PARAM.
 * @param codes    export codes; the list ends after @p count codes or at an
 *                 entry 0xFFFFFFFF. Must not be NULL.
 * @param count    number of codes (at most 0x7FFFFFFF).
 * @param unused   not used.
 * @param selector non-zero exports the extended RTMP record for code 80.
 * @return ORKNET_OK; ORKNET_ERR_PARAM for a NULL @p codes;
 *         ORKNET_ERR_FAILED for a code that is not exported (the export
 *         stops there; the files written before it stay) or a reply without
 *         an empty line; ORKNET_ERR_NETWORK; ORKNET_ERR_FILE when a file
 *         could not be written (the export went on with the others).
 *
 * Thread-safety: two exports at once write the same files.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_ExportParam(ORKNET_HANDLE handle, const uint32_t *codes, uint32_t count,
                                                  uint32_t unused, uint32_t selector);

/* ========================================================================
 * Device operations. Each sends one CGI action request on a connection of
 * its own (to the session's port unless the call names a port) and reads
 * one reply.
 *
 * Common results:
 *  - ORKNET_OK (0) when the device carried the operation out, or the
 *    device's own code (root/code of its reply, signed: -1 is 0xFFFFFFFF)
 *    when it refused;
 *  - ORKNET_ERR_PARAM for an unknown handle, or a NULL record or name that
 *    the operation needs (nothing is sent);
 *  - ORKNET_ERR_FAILED when the request does not fit its buffer (2048 bytes
 *    for the request line, 65536 for a text upload, 1024 for the headers of
 *    a binary upload: requests are never cut, nothing is sent), for NULL
 *    content to upload, or a reply without an empty line, XML or a code;
 *  - ORKNET_ERR_NETWORK when the device cannot be reached or does not
 *    answer within 5 s.
 * Names and other texts are sent as XML attribute values, escaped.
 * ====================================================================== */

/** Reboots the device. */
ORKNET_API int32_t ORKNET_CALL ORKNET_Reboot(ORKNET_HANDLE handle);

/**
 * Sends a PTZ command.
 * @param record a PtzControlRecord: command, data1 and data2 go to the
 *               device; the command numbers are the device's.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_PTZControl(ORKNET_HANDLE handle, const void *record);

/** Formats the device's SD card. @param unused not used. */
ORKNET_API int32_t ORKNET_CALL ORKNET_FormatSDCard(ORKNET_HANDLE handle, uint32_t unused);

/**
 * Uploads a file to the device: a POST whose body is the @p length bytes of
 * @p data exactly (zero bytes included).
 * @param data     file bytes. Must not be NULL (ORKNET_ERR_FAILED).
 * @param length   number of bytes (at most 0x7FFFFFFF).
 * @param fileName name under which the device keeps it.
 * @param unused   not used.
 * @param port     TCP port to connect to; 0 for the session's port. The Host
 *                 header names the session's port either way.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_UploadFile(ORKNET_HANDLE handle, const void *data, uint32_t length,
                                                 const char *fileName, uint32_t unused, uint32_t port);

/** Plays an alarm voice file on the device. @param fileId the file's id. */
ORKNET_API int32_t ORKNET_CALL ORKNET_AlarmVoiceFileTest(ORKNET_HANDLE handle, uint32_t fileId);

/** Deletes a user account. @param userName the account's name. */
ORKNET_API int32_t ORKNET_CALL ORKNET_DelUser(ORKNET_HANDLE handle, const char *userName);

/**
 * Adds a user account.
 * @param record a UserEntryRecord: name, password (sent enciphered) and group.
 * @param id     the new account's id, sent with it.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_AddUser(ORKNET_HANDLE handle, const void *record, uint32_t id);

/**
 * Changes a user account's password and group.
 * @param record a UserEntryRecord: name, old_password (the current one),
 *               password (the new one; both sent enciphered) and group.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_ModUser(ORKNET_HANDLE handle, const void *record);

/** Asks the device to test its FTP settings. */
ORKNET_API int32_t ORKNET_CALL ORKNET_FtpTest(ORKNET_HANDLE handle);

/** Asks the device to test its SMTP settings. */
ORKNET_API int32_t ORKNET_CALL ORKNET_SmtpTest(ORKNET_HANDLE handle);

/**
 * Adds an alarm voice file: a POST whose body is the text @p content up to
 * @p length bytes or its first zero byte, whichever comes first (the
 * Content-Length says how many bytes went).
 * @param content  file content. Must not be NULL (ORKNET_ERR_FAILED).
 * @param length   content length in bytes.
 * @param fileName file name.
 * @param unused   not used.
 * @param port     TCP port to connect to; 0 for the session's port.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_AddVoiceFile(ORKNET_HANDLE handle, const char *content, uint32_t length,
                                                   const char *fileName, uint32_t unused, uint32_t port);

/**
 * Deletes an alarm voice file.
 * @param fileName file name.
 * @param unused   not used.
 * @param fileId   file id.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_DelVoiceFile(ORKNET_HANDLE handle, const char *fileName, uint32_t unused,
                                                   uint32_t fileId);

/** Deletes a PTZ preset. @param record a preset record: its 6th byte is the
 *  preset's id (the only byte read). */
ORKNET_API int32_t ORKNET_CALL ORKNET_DelPreset(ORKNET_HANDLE handle, const void *record);

/** Deletes a PTZ tour. @param record a tour record: its 5th byte is the
 *  tour's id (the only byte read). */
ORKNET_API int32_t ORKNET_CALL ORKNET_DelTour(ORKNET_HANDLE handle, const void *record);

/** Deletes a PTZ track. @param record a track record: its 5th byte is the
 *  track's id (the only byte read). */
ORKNET_API int32_t ORKNET_CALL ORKNET_DelTrack(ORKNET_HANDLE handle, const void *record);

/**
 * Adds an HTTPS certificate file, sent as ORKNET_AddVoiceFile sends its text.
 * @param content  file content text. Must not be NULL (ORKNET_ERR_FAILED).
 * @param unused   not used.
 * @param fileName file name.
 * @param length   content length in bytes.
 * @param port     TCP port to connect to; 0 for the session's port.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_AddHttpsFile(ORKNET_HANDLE handle, const char *content, uint32_t unused,
                                                   const char *fileName, uint32_t length, uint32_t port);

/**
 * Deletes an HTTPS certificate file.
 * @param fileName file name.
 * @param unused   not used.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_DelHttpsFile(ORKNET_HANDLE handle, const char *fileName, uint32_t unused);

/** Switches the relay output on for a while (relay 0).
 *  @param duration duration in the device's unit (seconds), sent signed. */
ORKNET_API int32_t ORKNET_CALL ORKNET_RelayActiveTest(ORKNET_HANDLE handle, uint32_t duration);

/** Switches the relay output test off. */
ORKNET_API int32_t ORKNET_CALL ORKNET_RelayDeactivateTest(ORKNET_HANDLE handle);

/**
 * Downloads a file from the device into the caller's buffer.
 *
 * The reply is read whole: its headers (which do not count against the
 * capacity) and the Content-Length bytes of the file. The file is copied
 * whole or not at all.
 *
 * @param fileName file name on the device.
 * @param unused   not used.
 * @param buffer   (out) receives the file bytes.
 * @param size     (in) capacity of @p buffer in bytes; (out) the file's
 *                 length, written only on ORKNET_OK.
 * @param port     TCP port to connect to; 0 for the session's port.
 * @return ORKNET_OK; the device's code when it refused (buffer and size
 *         untouched); ORKNET_ERR_PARAM for an unknown handle;
 *         ORKNET_ERR_FAILED for a NULL name, buffer or size, a reply without
 *         a Content-Length (or one of 0), a file larger than the capacity or
 *         than ORKNET_DOWNLOAD_MAX (525312 bytes), a file cut short;
 *         ORKNET_ERR_NETWORK (connecting is given 500 ms, the reply 5 s).
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_DownloadFile(ORKNET_HANDLE handle, const char *fileName, uint32_t unused,
                                                   void *buffer, uint32_t *size, uint32_t port);

/* ========================================================================
 * Talk
 * ====================================================================== */

/**
 * Opens a talk channel straight to the device's talk port.
 *
 * Raises ORKNET_EVENT_TALK_START on the calling thread when accepted.
 *
 * @param host      device address text.
 * @param port      talk port.
 * @param unused1   not used.
 * @param unused2   not used.
 * @param userValue returned in the talk events.
 * @param handle    (out) the talk session's handle. Must not be NULL.
 * @return ORKNET_OK (also when the device answered ORKNET_DEV_OK_NOTICE);
 *         ORKNET_ERR_NETWORK when the device cannot be reached; -1 or
 *         another value below 1 when the opening frame could not be sent;
 *         ORKNET_ERR_NO_RESULT when the device did not answer; or the
 *         device's result field. Only ORKNET_OK writes @p handle.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_LoginTalk(const char *host, uint16_t port, uint32_t unused1,
                                                uint32_t unused2, uint32_t userValue, ORKNET_HANDLE *handle);

/**
 * Sends one audio frame (one write of a 24-byte header and the data).
 *
 * @param data   audio bytes; NULL or a length of 0 sends nothing.
 * @param length number of bytes.
 * @return ORKNET_OK (a failed send closes the channel and is not reported);
 *         ORKNET_ERR_PARAM for an unknown handle.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_SendTalkData(ORKNET_HANDLE handle, const void *data, uint32_t length);

/**
 * Closes the talk channel, raising ORKNET_EVENT_TALK_STOP before the handle
 * becomes invalid.
 *
 * @return ORKNET_OK; ORKNET_ERR_PARAM for an unknown handle.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_LogoutTalk(ORKNET_HANDLE handle);

/* ========================================================================
 * Firmware update
 * ====================================================================== */

/**
 * Connects to the device's update port and logs in.
 *
 * @param host     device address text (at most 127 characters).
 * @param port     update port.
 * @param user     user name (at most 31 characters).
 * @param password password (at most 15 characters).
 * @param unused   not used.
 * @param handle   (out) the update session's handle. Must not be NULL.
 * @return ORKNET_OK (also when the device answered ORKNET_DEV_OK_NOTICE);
 *         ORKNET_ERR_PARAM for a NULL or over-long text; ORKNET_ERR_NETWORK;
 *         -1 or another value below 1 when the login frame could not be
 *         sent; ORKNET_ERR_NO_RESULT when the device did not answer; or the
 *         device's result field. Only ORKNET_OK writes @p handle.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_LoginUpdate(const char *host, uint16_t port, const char *user,
                                                  const char *password, uint32_t unused,
                                                  ORKNET_HANDLE *handle);

/**
 * Uploads a firmware image and waits until the device has written it,
 * raising ORKNET_EVENT_UPDATE_PROGRESS on the calling thread.
 *
 * @param handle    update session; an unknown or logged-out handle gives
 *                  ORKNET_ERR_FAILED, a session of another family
 *                  ORKNET_ERR_PARAM.
 * @param imagePath path of the image file (UTF-8). Must not be NULL
 *                  (ORKNET_ERR_PARAM).
 * @param userValue returned in the progress records.
 * @return ORKNET_OK; ORKNET_ERR_FILE, ORKNET_ERR_UPDATE_HEADER,
 *         ORKNET_ERR_UPDATE_MAGIC, ORKNET_ERR_SEND, ORKNET_ERR_FAILED, or
 *         the device's error.
 *
 * One update at a time per session: a second call on the same handle while
 * one runs (from another thread, or from the progress event) returns
 * ORKNET_ERR_FAILED at once.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_Update(ORKNET_HANDLE handle, const char *imagePath, uint32_t userValue);

/**
 * Closes the update channel and ends the session.
 *
 * @return ORKNET_OK; ORKNET_ERR_PARAM for an unknown handle.
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_LogoutUpdate(ORKNET_HANDLE handle);

/* ========================================================================
 * Broadcast commands: sent once by UDP broadcast to 255.255.255.255:60005
 * from every usable local IPv4 address, without login, addressed by MAC.
 * The V2 forms encipher the command text. No answer is awaited: ORKNET_OK
 * means the datagram was built and handed out; ORKNET_ERR_FAILED that it
 * could not be built (the V2 cipher failed); ORKNET_ERR_PARAM that the record
 * or MAC pointer is NULL. The first two arguments are not used.
 * ====================================================================== */

/**
 * Re-addresses a camera.
 * @param record a NetAddressRecord: the new addresses, DHCP flags and the
 *               target's MAC (each dotted text is read up to its first zero
 *               byte, never past its 16 bytes).
 */
ORKNET_API int32_t ORKNET_CALL ORKNET_ModifyIPBroadcast(uint32_t unused1, uint32_t unused2, const void *record);
/** Enciphered form of ORKNET_ModifyIPBroadcast. */
ORKNET_API int32_t ORKNET_CALL ORKNET_ModifyIPBroadcastV2(uint32_t unused1, uint32_t unused2, const void *record);
/** Reboots the camera with the 6-byte MAC address at @p mac. */
ORKNET_API int32_t ORKNET_CALL ORKNET_RebootBroadcast(uint32_t unused1, uint32_t unused2, const uint8_t *mac);
/** Enciphered form of ORKNET_RebootBroadcast. */
ORKNET_API int32_t ORKNET_CALL ORKNET_RebootBroadcastV2(uint32_t unused1, uint32_t unused2, const uint8_t *mac);
/** Restores the defaults of (and reboots) the camera with MAC @p mac. */
ORKNET_API int32_t ORKNET_CALL ORKNET_ToDefaultParamBroadcast(uint32_t unused1, uint32_t unused2,
                                                              const uint8_t *mac);
/** Enciphered form of ORKNET_ToDefaultParamBroadcast. */
ORKNET_API int32_t ORKNET_CALL ORKNET_ToDefaultParamBroadcastV2(uint32_t unused1, uint32_t unused2,
                                                                const uint8_t *mac);
/** Switches the all-subnet ONVIF mode of the camera with MAC @p mac. */
ORKNET_API int32_t ORKNET_CALL ORKNET_AllSubnetBroadcast(uint32_t unused1, uint32_t unused2, const uint8_t *mac,
                                                         uint8_t mode);
/** Enciphered form of ORKNET_AllSubnetBroadcast. */
ORKNET_API int32_t ORKNET_CALL ORKNET_AllSubnetBroadcastV2(uint32_t unused1, uint32_t unused2,
                                                           const uint8_t *mac, uint8_t mode);

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_H */
