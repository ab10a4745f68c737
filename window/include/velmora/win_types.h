/* Records and parameter packing of the window system. Usable from C and C++. */
#pragma once

#include <velmora/os_types.h>

typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
typedef ULONG ERRORID;

typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

/* Inclusive bottom left, exclusive top right; origin at the bottom left. */
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

typedef struct _SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
} SWP, *PSWP;

/* mp2 of WM_CREATE. */
typedef struct _CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PCSZ pszText;
    PCSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

typedef struct _ACCEL {
    USHORT fs;
    USHORT key;
    USHORT cmd;
} ACCEL, *PACCEL;

/* mp2 of BKM_QUERYTABTEXT and BKM_QUERYSTATUSLINETEXT. */
typedef struct _BOOKTEXT {
    PSZ pString;
    ULONG textLen;
} BOOKTEXT, *PBOOKTEXT;

/* mp2 of WM_CONTROL with BKN_PAGESELECTED. */
typedef struct _PAGESELECTNOTIFY {
    HWND hwndBook;
    ULONG ulPageIdCur;
    ULONG ulPageIdNew;
} PAGESELECTNOTIFY, *PPAGESELECTNOTIFY;

/* An array of file names, each zero-terminated, as WinFileDlg returns it. */
typedef PSZ* PAPSZ;

#define CCHMAXPATH 260

typedef struct _FILEDLG {
    ULONG cbSize;
    ULONG fl;
    ULONG ulUser;
    LONG lReturn;
    LONG lSRC;
    PSZ pszTitle;
    PSZ pszOKButton;
    PFNWP pfnDlgProc;
    PSZ pszIType;
    PAPSZ papszITypeList;
    PSZ pszIDrive;
    PAPSZ papszIDriveList;
    HMODULE hMod;
    char szFullFile[CCHMAXPATH]; /* plain char, as every text buffer here */
    PAPSZ papszFQFilename;
    ULONG ulFQFCount;
    USHORT usDlgId;
    SHORT x;
    SHORT y;
    SHORT sEAType;
} FILEDLG, *PFILEDLG;

/* Parameter packing: two 16-bit words keep the low 32 bits of a parameter. */
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(ULONG)(h))
#define MPFROMLONG(l) ((MPARAM)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(mp))
#define LONGFROMMP(mp) ((LONG)(ULONG)(mp))
#define ULONGFROMMP(mp) ((ULONG)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(ULONG)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((ULONG)(mp)) >> 16))
#define CHAR1FROMMP(mp) ((UCHAR)(ULONG)(mp))
#define CHAR3FROMMP(mp) ((UCHAR)(((ULONG)(mp)) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)(((ULONG)(mp)) >> 24))
#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMLONG(l) ((MRESULT)(ULONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define LONGFROMMR(mr) ((LONG)(ULONG)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(ULONG)(mr))
#define SHORT2FROMMR(mr) ((USHORT)(((ULONG)(mr)) >> 16))
