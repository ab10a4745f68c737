/* Kernel calls of the host (Dos...), provided over POSIX. Signatures and
 * flag values are the interface's own; every call returns 0 or a code of
 * velmora/kernel_errors.h. Usable from C and C++; safe from any thread.
 * What each call does on this host is described in docs/kernel-services.md. */
#pragma once

#include "velmora/kernel_errors.h"
#include "velmora/os_types.h"

/* ---- Memory --------------------------------------------------------- */

#define PAG_READ 0x0001u
#define PAG_WRITE 0x0002u
#define PAG_EXECUTE 0x0004u
#define PAG_GUARD 0x0008u
#define PAG_COMMIT 0x0010u
#define OBJ_TILE 0x0040u
#define PAG_SHARED 0x2000u
#define PAG_FREE 0x4000u
#define PAG_BASE 0x10000u
#define fPERM (PAG_READ | PAG_WRITE | PAG_EXECUTE)

/* Zero-filled, committed memory. flag must ask for write access
 * (PAG_WRITE, usually PAG_COMMIT | PAG_READ | PAG_WRITE); such blocks are
 * always readable as well. */
VELMORA_EXTERN_C APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
/* Frees a block from DosAllocMem; anything else is ERROR_INVALID_ADDRESS. */
VELMORA_EXTERN_C APIRET DosFreeMem(PVOID pb);
/* Access of the memory at pb: *pFlag gets PAG_COMMIT and the PAG_READ,
 * PAG_WRITE, PAG_EXECUTE rights of the page at pb (PAG_BASE if pb is a
 * DosAllocMem block), *pcb is cut down to the length from pb that has the
 * same rights. A caller that needs n bytes checks *pcb >= n afterwards.
 * Memory not mapped in this process: ERROR_INVALID_ADDRESS. */
VELMORA_EXTERN_C APIRET DosQueryMem(PVOID pb, PULONG pcb, PULONG pFlag);

/* ---- Threads -------------------------------------------------------- */

/* The argument is pointer-sized so that a record address fits. */
typedef VOID (*PFNTHREAD)(uintptr_t arg);

#define CREATE_READY 0u
#define CREATE_SUSPENDED 1u
#define STACK_SPARSE 0u
#define STACK_COMMITTED 2u

#define DCWW_WAIT 0u
#define DCWW_NOWAIT 1u

/* Starts pfn(param) at once. cbStack is a minimum: stacks are never
 * smaller than 1 MiB. CREATE_SUSPENDED is not supported. */
VELMORA_EXTERN_C APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, uintptr_t param, ULONG flag,
                                        ULONG cbStack);
/* Waits for thread *ptid to end (DCWW_WAIT) or tells whether it has
 * (DCWW_NOWAIT: ERROR_THREAD_NOT_TERMINATED while it runs). A thread that has
 * already ended, or was never started here, gives ERROR_INVALID_THREADID. */
VELMORA_EXTERN_C APIRET DosWaitThread(PTID ptid, ULONG option);
/* Waits at least msec milliseconds (velmora::SystemClock). */
VELMORA_EXTERN_C APIRET DosSleep(ULONG msec);

/* ---- Modules -------------------------------------------------------- */

typedef void (*PFN)(void);

/* Loads a module by bare name (letters, digits, '_' and '-'; anything else,
 * such as '/' or "..", is ERROR_INVALID_NAME). Looked up as NAME.so and
 * libNAME.so in each directory of VELMORA_MODULE_PATH (':'-separated), then
 * as NAME.so and libNAME.so in the plug-in directory ../lib/velmora (an
 * install's private libraries) and as libNAME.so in ../lib (the build's),
 * relative to the executable. Loading a module again gives the
 * same handle and counts up. On failure the module name is copied to
 * pszFailName (cbFailName bytes, zero-terminated). */
VELMORA_EXTERN_C APIRET DosLoadModule(PSZ pszFailName, ULONG cbFailName, PCSZ pszModName,
                                      PHMODULE phmod);
/* By name only: ordinal must be 0. */
VELMORA_EXTERN_C APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
/* Counts down; the module is unloaded when the count reaches zero. */
VELMORA_EXTERN_C APIRET DosFreeModule(HMODULE hmod);

/* ---- Files ---------------------------------------------------------- */

#define FILE_NORMAL 0x0000u
#define FILE_READONLY 0x0001u
#define FILE_HIDDEN 0x0002u
#define FILE_SYSTEM 0x0004u
#define FILE_DIRECTORY 0x0010u
#define FILE_ARCHIVED 0x0020u
#define MUST_HAVE_READONLY (FILE_READONLY << 8)
#define MUST_HAVE_HIDDEN (FILE_HIDDEN << 8)
#define MUST_HAVE_SYSTEM (FILE_SYSTEM << 8)
#define MUST_HAVE_DIRECTORY (FILE_DIRECTORY << 8)
#define MUST_HAVE_ARCHIVED (FILE_ARCHIVED << 8)

/* fsOpenFlags: what to do when the file exists (low nibble) or not. */
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000u
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001u
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002u
#define OPEN_ACTION_FAIL_IF_NEW 0x0000u
#define OPEN_ACTION_CREATE_IF_NEW 0x0010u

/* fsOpenMode: access, sharing and flags. */
#define OPEN_ACCESS_READONLY 0x0000u
#define OPEN_ACCESS_WRITEONLY 0x0001u
#define OPEN_ACCESS_READWRITE 0x0002u
#define OPEN_SHARE_DENYREADWRITE 0x0010u
#define OPEN_SHARE_DENYWRITE 0x0020u
#define OPEN_SHARE_DENYREAD 0x0030u
#define OPEN_SHARE_DENYNONE 0x0040u
#define OPEN_FLAGS_NOINHERIT 0x0080u
#define OPEN_FLAGS_NO_LOCALITY 0x0000u
#define OPEN_FLAGS_SEQUENTIAL 0x0100u
#define OPEN_FLAGS_RANDOM 0x0200u
#define OPEN_FLAGS_RANDOMSEQUENTIAL 0x0300u
#define OPEN_FLAGS_NO_CACHE 0x1000u
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000u
#define OPEN_FLAGS_WRITE_THROUGH 0x4000u
#define OPEN_FLAGS_DASD 0x8000u

/* *pulAction after DosOpen. */
#define FILE_EXISTED 1u
#define FILE_CREATED 2u
#define FILE_TRUNCATED 3u

/* DosSetFilePtr methods. */
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u

/* Extended attributes are not supported: pass a null pointer. */
typedef struct _EAOP2 EAOP2;
typedef EAOP2* PEAOP2;

/* Opens a file (never a device: serial ports have velmora/serial_port.h).
 * A new or replaced file gets cbFile bytes of zeros. Sharing modes are
 * accepted and not enforced. OPEN_FLAGS_DASD is ERROR_INVALID_PARAMETER. */
VELMORA_EXTERN_C APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile,
                                ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode,
                                PEAOP2 peaop2);
/* Reads up to cbRead bytes; fewer only at the end of the file. */
VELMORA_EXTERN_C APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
/* Writes all bytes or fails (ERROR_DISK_FULL, ...) with *pcbActual telling
 * how many were written. */
VELMORA_EXTERN_C APIRET DosWrite(HFILE hFile, const VOID* pBuffer, ULONG cbWrite, PULONG pcbActual);
VELMORA_EXTERN_C APIRET DosClose(HFILE hFile);
VELMORA_EXTERN_C APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual);

/* ---- Directories and drives ----------------------------------------- */

#define HDIR_SYSTEM ((HDIR)1)
#define HDIR_CREATE ((HDIR)0xFFFFFFFFu)
#define FIL_STANDARD 1u
#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

typedef struct {
    USHORT day : 5;
    USHORT month : 4;
    USHORT year : 7; /* since 1980 */
} FDATE;

typedef struct {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours : 5;
} FTIME;

typedef struct {
    ULONG oNextEntryOffset; /* always 0: one entry per call */
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
    UCHAR cchName;
    char achName[CCHMAXPATHCOMP]; /* zero-terminated */
} FILEFINDBUF3;
typedef FILEFINDBUF3* PFILEFINDBUF3;

/* An existence probe: pszFileSpec names one file or directory (no
 * wildcards). flAttribute says which entries count: directories, hidden
 * (names starting with '.') and system entries (devices, sockets) only if
 * their FILE_ bit is given, and MUST_HAVE_ bits must all be present.
 * Not found: ERROR_NO_MORE_FILES (ERROR_PATH_NOT_FOUND when the directory
 * part does not exist). On success *phdir holds a handle for DosFindClose. */
VELMORA_EXTERN_C APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute,
                                     PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames,
                                     ULONG ulInfoLevel);
VELMORA_EXTERN_C APIRET DosFindClose(HDIR hDir);

/* A directory with the default permissions. An existing entry of that name
 * gives ERROR_ACCESS_DENIED, a missing parent ERROR_PATH_NOT_FOUND. */
VELMORA_EXTERN_C APIRET DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2);

/* There is one drive, number 3 ("C:"), whose root is "/". Drive number 0
 * means the current drive. */
#define VELMORA_ROOT_DRIVE 3u

/* *pdisknum = 3; *plogical has bit 2 set (drive C: present). */
VELMORA_EXTERN_C APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
/* The current directory without its leading '/' ("" for the root), zero-
 * terminated; *pcbBuf is the buffer size in and, on ERROR_BUFFER_OVERFLOW,
 * the size needed out. */
VELMORA_EXTERN_C APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);

#define FSIL_ALLOC 1u

typedef struct __attribute__((packed)) {
    ULONG idFileSystem;
    ULONG cSectorUnit; /* sectors per allocation unit */
    ULONG cUnit;       /* allocation units in all (at most 0xFFFFFFFF) */
    ULONG cUnitAvail;  /* allocation units free for this user */
    USHORT cbSector;   /* bytes per sector */
} FSALLOCATE;
typedef FSALLOCATE* PFSALLOCATE;

/* Allocation information (FSIL_ALLOC, 18 bytes) of the file system that
 * holds the current directory (drive 0) or "/" (drive 3); other drives give
 * ERROR_INVALID_DRIVE. */
VELMORA_EXTERN_C APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);

/* ---- Time and system values ----------------------------------------- */

typedef struct __attribute__((packed)) {
    UCHAR hours;
    UCHAR minutes;
    UCHAR seconds;
    UCHAR hundredths;
    UCHAR day;
    UCHAR month; /* 1..12 */
    USHORT year;
    SHORT timezone; /* minutes west of UTC */
    UCHAR weekday;  /* 0 = Sunday */
} DATETIME;
typedef DATETIME* PDATETIME;

/* Local time (TZ is honoured). */
VELMORA_EXTERN_C APIRET DosGetDateTime(PDATETIME pdt);

/* The monotonic millisecond counter (velmora::SystemClock). */
#define QSV_MS_COUNT 14u

/* Fills one ULONG per index iStart..iLast; only QSV_MS_COUNT is known. */
VELMORA_EXTERN_C APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);
