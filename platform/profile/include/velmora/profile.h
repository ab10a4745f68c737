/* Profile calls of the host (Prf...): sections of keys with byte-string
 * values, kept in a text file (docs/settings-file.md). Usable from C and
 * C++ and from any thread; a handle may be passed to plug-ins.
 *
 * - Keys and sections keep the order in which they were first written.
 * - A query without a key answers the section's key list: the names one after
 *   another, each with its zero byte, ended by an empty name. A query without
 *   a section answers the list of sections in the same form.
 * - Values are exact bytes: PrfWriteProfileString stores the text with its
 *   zero byte, PrfWriteProfileData the bytes as given.
 * - Writing a null value removes the key, a null key removes the section.
 *   Section and key names must not be empty.
 * - Each write is on disk when the call returns and replaces the file as one
 *   step; a failed write leaves the file as it was and answers FALSE. Two
 *   processes writing the same file do not lose each other's keys.
 * - An unknown handle (such as 0) holds nothing and takes no writes. */
#pragma once

#include "velmora/os_types.h"

/* Opens the profile file, relative to the current directory or absolute.
 * A missing file is an empty profile, created by the first write. A file
 * that cannot be read or does not parse gives 0 and is left untouched. */
VELMORA_EXTERN_C HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
VELMORA_EXTERN_C BOOL PrfCloseProfile(HINI hini);

/* Size of the value, the key list (pszKey null) or the section list
 * (pszApp null). Absent: FALSE and *pulReqLen = 0. */
VELMORA_EXTERN_C BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);

/* Copies up to *pulBuffLen bytes of the value (or list) and sets *pulBuffLen
 * to the bytes copied. FALSE if absent, or if the buffer was too small (the
 * first *pulBuffLen bytes are copied even then). */
VELMORA_EXTERN_C BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                          PULONG pulBuffLen);

/* Copies the value as a zero-terminated string of at most cchBufferMax
 * bytes, or pszDefault when absent (an empty string without a default).
 * A list that does not fit is cut after the last whole name and still ends
 * with an empty name. Answers the bytes copied including the zero, 0 when
 * nothing was found and there is no default. */
VELMORA_EXTERN_C ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                                             PVOID pBuffer, ULONG cchBufferMax);

VELMORA_EXTERN_C BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const VOID* pData,
                                          ULONG cchDataLen);
VELMORA_EXTERN_C BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);

/* One key's new value for PrfWriteProfileKeys. */
typedef struct _PRFKEYDATA {
    PCSZ pszKey;
    const VOID* pData;
    ULONG cchDataLen;
} PRFKEYDATA;

/* Writes several keys of one section as one replacement of the file, so a
 * dialog's settings land together or not at all. FALSE, with the file
 * unchanged, if any name is invalid or a value is null. */
VELMORA_EXTERN_C BOOL PrfWriteProfileKeys(HINI hini, PCSZ pszApp, const PRFKEYDATA* keys,
                                          ULONG count);
