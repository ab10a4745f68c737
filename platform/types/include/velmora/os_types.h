/* Base types of the host interfaces (kernel, profile, window, video calls).
 * Handles are 32-bit, as the interfaces' records lay them out; pointer-sized
 * values (window message parameters) are native width. Usable from C and C++. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define VELMORA_EXTERN_C extern "C"
#else
#define VELMORA_EXTERN_C
#endif

/* Marks a function exported by name from a shared library or plug-in. */
#define VELMORA_EXPORT VELMORA_EXTERN_C __attribute__((visibility("default")))

typedef uint8_t BYTE;
typedef int8_t CHAR;
typedef uint8_t UCHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t BOOL;
typedef void VOID;
typedef void* PVOID;
typedef PVOID* PPVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef BYTE* PBYTE;
typedef CHAR* PCHAR;
typedef USHORT* PUSHORT;
typedef ULONG* PULONG;
typedef LONG* PLONG;

typedef ULONG APIRET;
typedef ULONG LHANDLE;
typedef LHANDLE HMODULE;
typedef HMODULE* PHMODULE;
typedef LHANDLE HFILE;
typedef HFILE* PHFILE;
typedef LHANDLE HDIR;
typedef HDIR* PHDIR;
typedef ULONG TID;
typedef TID* PTID;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef HWND* PHWND;
typedef LHANDLE HINI;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HRGN;
typedef LHANDLE HPOINTER;
typedef LHANDLE HACCEL;

/* Window message parameters and results hold an address. */
typedef uintptr_t MPARAM;
typedef uintptr_t MRESULT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE ((LHANDLE)0)
