/* The window-system calls: anchor blocks and queues, messages, windows,
 * frames, dialogs, menus and accelerators, message boxes, the file dialog,
 * strings, the clipboard and system values. C linkage; every call reports
 * failure by its result (0, FALSE or NULLHANDLE), never by an exception. */
#pragma once

#include <velmora/win_types.h>

/* Anchor blocks and message queues: one of each per thread. */
VELMORA_EXPORT HAB WinInitialize(ULONG flOptions);
VELMORA_EXPORT BOOL WinTerminate(HAB hab);
VELMORA_EXPORT HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
VELMORA_EXPORT BOOL WinDestroyMsgQueue(HMQ hmq);
VELMORA_EXPORT HAB WinQueryAnchorBlock(HWND hwnd);
VELMORA_EXPORT ERRORID WinGetLastError(HAB hab);

/* Messages. */
VELMORA_EXPORT BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
VELMORA_EXPORT BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
VELMORA_EXPORT MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
VELMORA_EXPORT BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
VELMORA_EXPORT BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                               ULONG fl);
VELMORA_EXPORT MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
VELMORA_EXPORT BOOL WinInSendMsg(HAB hab);

/* Window classes and procedures. */
VELMORA_EXPORT BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                                     ULONG cbWindowData);
VELMORA_EXPORT MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
VELMORA_EXPORT PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

/* Windows. */
VELMORA_EXPORT HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                                    LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner,
                                    HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                                    PVOID pPresParams);
VELMORA_EXPORT HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                       PCSZ pszClientClass, PCSZ pszTitle, ULONG styleClient,
                                       HMODULE hmod, ULONG idResources, PHWND phwndClient);
VELMORA_EXPORT BOOL WinDestroyWindow(HWND hwnd);
VELMORA_EXPORT BOOL WinIsWindow(HAB hab, HWND hwnd);
VELMORA_EXPORT HWND WinQueryWindow(HWND hwnd, LONG cmd);
VELMORA_EXPORT HWND WinWindowFromID(HWND hwndParent, ULONG id);
VELMORA_EXPORT HWND WinQueryDesktopWindow(HAB hab, HDC hdc);
VELMORA_EXPORT BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
VELMORA_EXPORT BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
VELMORA_EXPORT BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
VELMORA_EXPORT LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer);
VELMORA_EXPORT LONG WinQueryWindowTextLength(HWND hwnd);
VELMORA_EXPORT LONG WinQueryClassName(HWND hwnd, LONG cchMax, PSZ pch);
VELMORA_EXPORT BOOL WinShowWindow(HWND hwnd, BOOL fShow);
VELMORA_EXPORT BOOL WinIsWindowVisible(HWND hwnd);
VELMORA_EXPORT BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
VELMORA_EXPORT BOOL WinIsWindowEnabled(HWND hwnd);

/* Window words: 4-byte indexes; every word is pointer-wide, so a pointer
 * fits at any index that the class reserved 4 bytes for. */
VELMORA_EXPORT BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
VELMORA_EXPORT PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
VELMORA_EXPORT BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
VELMORA_EXPORT ULONG WinQueryWindowULong(HWND hwnd, LONG index);
VELMORA_EXPORT BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
VELMORA_EXPORT USHORT WinQueryWindowUShort(HWND hwnd, LONG index);

/* Position and size, origin at the bottom left of the parent. */
VELMORA_EXPORT BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx,
                                    LONG cy, ULONG fl);
VELMORA_EXPORT BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
VELMORA_EXPORT BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl);
VELMORA_EXPORT BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
VELMORA_EXPORT BOOL WinSetVisibleRegionNotify(HWND hwnd, BOOL fEnable);

/* Focus. */
VELMORA_EXPORT BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
VELMORA_EXPORT BOOL WinFocusChange(HWND hwndDesktop, HWND hwndNewFocus, ULONG flFocusChange);
VELMORA_EXPORT HWND WinQueryFocus(HWND hwndDesktop);
VELMORA_EXPORT HWND WinQueryActiveWindow(HWND hwndDesktop);

/* Dialogs. */
VELMORA_EXPORT HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                               ULONG idDlg, PVOID pCreateParams);
VELMORA_EXPORT ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                               ULONG idDlg, PVOID pCreateParams);
VELMORA_EXPORT ULONG WinProcessDlg(HWND hwndDlg);
VELMORA_EXPORT BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
VELMORA_EXPORT MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
VELMORA_EXPORT MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1,
                                         MPARAM mp2);
VELMORA_EXPORT BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
VELMORA_EXPORT ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax,
                                         PSZ pchBuffer);
VELMORA_EXPORT BOOL WinEnableControl(HWND hwndDlg, ULONG idItem, BOOL fEnable);
VELMORA_EXPORT BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt,
                                    BOOL fCalcWindowCoords);

/* Menus and accelerators. */
VELMORA_EXPORT HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
VELMORA_EXPORT BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y,
                                 LONG idItem, ULONG fs);
VELMORA_EXPORT HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
VELMORA_EXPORT BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
VELMORA_EXPORT HACCEL WinQueryAccelTable(HAB hab, HWND hwndFrame);
VELMORA_EXPORT BOOL WinDestroyAccelTable(HACCEL haccel);
VELMORA_EXPORT BOOL WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);

/* Standard boxes and strings. */
VELMORA_EXPORT ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                                   ULONG idWindow, ULONG flStyle);
VELMORA_EXPORT HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);
/* The directory chooser: a FILEDLG whose szFullFile names the folder to start
   in and answers the chosen folder (lReturn DID_OK); FDS_MULTIPLESEL is
   ignored. Modal and scripted like WinFileDlg. */
VELMORA_EXPORT HWND WinDirDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);
VELMORA_EXPORT BOOL WinFreeFileDlgList(PAPSZ papszFQFilename);

/* Drive-and-path names on this host: the drive is the mount point that
 * holds the files ("/", the one drive), a path below it starts with '/',
 * and every separator is '/'. WinJoinDrivePath builds drive + path + name
 * ("/", "/pics", "a.QPX" give "/pics/a.QPX"; path and name may be NULL);
 * WinSplitDrivePath gives the drive and the folder of a full name
 * ("/pics/a.QPX" gives "/" and "/pics"). FALSE for a name that does not
 * start with '/' or a buffer too small (sizes count the final 0). */
VELMORA_EXPORT BOOL WinJoinDrivePath(PCSZ pszDrive, PCSZ pszPath, PCSZ pszName, PSZ pszFull,
                                     ULONG cchFull);
VELMORA_EXPORT BOOL WinSplitDrivePath(PCSZ pszFull, PSZ pszDrive, ULONG cchDrive, PSZ pszFolder,
                                      ULONG cchFolder);
VELMORA_EXPORT LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
/* Messages live in the string table too: the same as WinLoadString. */
VELMORA_EXPORT LONG WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);

/* Clipboard (the data side; the presenter connects it to the desktop). */
VELMORA_EXPORT BOOL WinOpenClipbrd(HAB hab);
VELMORA_EXPORT BOOL WinEmptyClipbrd(HAB hab);
VELMORA_EXPORT BOOL WinSetClipbrdData(HAB hab, ULONG ulData, ULONG fmt, ULONG rgfFmtInfo);
VELMORA_EXPORT ULONG WinQueryClipbrdData(HAB hab, ULONG fmt);
VELMORA_EXPORT BOOL WinCloseClipbrd(HAB hab);

/* System values of the desktop. */
VELMORA_EXPORT LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

/* The desktop's mouse pointer: a system pointer (SPTR_…), or 0 for none. */
VELMORA_EXPORT HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG lId, BOOL fCopy);
VELMORA_EXPORT HPOINTER WinQueryPointer(HWND hwndDesktop);
VELMORA_EXPORT BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);

/* Dialog-item shorthands for buttons. */
VELMORA_EXPORT USHORT WinCheckButton(HWND hwndDlg, ULONG idItem, USHORT usCheckState);
VELMORA_EXPORT USHORT WinQueryButtonCheckstate(HWND hwndDlg, ULONG idItem);
