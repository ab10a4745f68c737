/* Styles, flags, identifiers and answer codes of the window system. */
#pragma once

/* Special windows. */
#define HWND_DESKTOP ((HWND)1)
/* These are small fixed numbers cast to HWND, so a function that takes a window handle can tell
   them from real windows only by comparing values. */
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

/* Public window classes, given as class names. */
#define WC_FRAME ((PCSZ)(uintptr_t)0xFFFF0001u)
/* Class names like this are numbers in pointer form, not addresses of text: compare the pointer
   itself and never read through it or pass it to a string function. */
#define WC_COMBOBOX ((PCSZ)(uintptr_t)0xFFFF0002u)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xFFFF0003u)
#define WC_MENU ((PCSZ)(uintptr_t)0xFFFF0004u)
#define WC_STATIC ((PCSZ)(uintptr_t)0xFFFF0005u)
#define WC_ENTRYFIELD ((PCSZ)(uintptr_t)0xFFFF0006u)
#define WC_SCROLLBAR ((PCSZ)(uintptr_t)0xFFFF0008u)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xFFFF0009u)
#define WC_SPINBUTTON ((PCSZ)(uintptr_t)0xFFFF0020u)
#define WC_NOTEBOOK ((PCSZ)(uintptr_t)0xFFFF0028u)

/* Window styles. */
#define WS_VISIBLE 0x80000000u
/* Window styles use bits 16 and up and leave the low 16 to the control's own styles, so both fit
   in one word: WS_VISIBLE | BS_DEFAULT is 0x80000400. */
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_MINIMIZED 0x01000000u
#define WS_MAXIMIZED 0x00800000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u

/* Class styles. */
#define CS_MOVENOTIFY 0x00000001u
#define CS_SIZEREDRAW 0x00000004u
#define CS_HITTEST 0x00000008u
#define CS_PUBLIC 0x00000010u
#define CS_FRAME 0x00000020u
/* Has the same bit as WS_CLIPCHILDREN, as CS_SAVEBITS has that of WS_SAVEBITS; the other class
   styles do not line up with window styles. */
#define CS_CLIPCHILDREN 0x20000000u
#define CS_SAVEBITS 0x04000000u

/* Frame creation flags. */
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
/* Both button bits together (0x10 | 0x20), so a non-zero AND means at least one button; compare
   with the whole mask to require both. */
#define FCF_MINMAX 0x00000030u
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_ICON 0x00004000u
#define FCF_ACCELTABLE 0x00008000u
/* The sum of 0x3F (title bar, system menu, menu, size border, both buttons), 0x0C00 (shell
   position, task list) and 0xC000 (icon, accelerators). Scroll bars and the other borders must be
   added separately. */
#define FCF_STANDARD 0x0000CC3Fu

/* Frame styles (a dialog's frame). */
#define FS_BORDER 0x00000100u
/* Not interchangeable with the FCF_ flags: FS_BORDER has the value of FCF_DLGBORDER, and
   FS_SIZEBORDER that of FCF_TASKLIST. */
#define FS_DLGBORDER 0x00000080u
#define FS_SIZEBORDER 0x00000800u
#define FS_NOBYTEALIGN 0x00000010u

/* Frame control ids. */
#define FID_SYSMENU 0x8002
/* Frame ids have bit 15 set, so keep them unsigned or wider than 16 bits: in a signed short 0x8003
   becomes -32765 and no longer matches. */
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

/* WM_SYSCOMMAND codes. */
#define SC_CLOSE 0x8004

/* Dialog results. */
#define DID_OK 1
#define DID_CANCEL 2
/* This is 65535, not -1, so a test for a negative result misses it. */
#define DID_ERROR 0xFFFF

/* WinSetWindowPos flags. */
#define SWP_SIZE 0x0001u
#define SWP_MOVE 0x0002u
#define SWP_ZORDER 0x0004u
#define SWP_SHOW 0x0008u
#define SWP_HIDE 0x0010u
#define SWP_NOREDRAW 0x0020u
#define SWP_NOADJUST 0x0040u
#define SWP_ACTIVATE 0x0080u
#define SWP_DEACTIVATE 0x0100u
#define SWP_MINIMIZE 0x0400u
#define SWP_MAXIMIZE 0x0800u
#define SWP_RESTORE 0x1000u

/* WinQueryWindow relations. */
#define QW_NEXT 0
/* Relations are plain numbers, not bits: QW_BOTTOM (3) is not QW_PREV combined with QW_TOP. */
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_FRAMEOWNER 8

/* Window word indexes below 0. */
#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)

/* Button styles. */
#define BS_PUSHBUTTON 0u
#define BS_CHECKBOX 1u
#define BS_AUTOCHECKBOX 2u
#define BS_RADIOBUTTON 3u
#define BS_AUTORADIOBUTTON 4u
/* The button kind is a number in the low four bits, so mask before comparing: 0x0402 & 0x000F
   gives 2, an auto check box, with BS_DEFAULT left over. Testing single bits would confuse kind 3
   with kinds 1 and 2. */
#define BS_PRIMARYSTYLES 0x000Fu
#define BS_DEFAULT 0x0400u

/* Static styles. */
#define SS_TEXT 0x0001u
#define SS_GROUPBOX 0x0005u
/* Static kinds are numbers too: 1, 3 and 5 share bit 0, so a bit test for SS_TEXT also matches
   icons and group boxes. */
#define SS_ICON 0x0003u

/* Text alignment (statics and WinDrawText). */
#define DT_LEFT 0x0000u
/* The alignment bits start above the static kinds and combine with them: SS_TEXT | DT_CENTER |
   DT_VCENTER is 0x0501. Left and top are 0, known only by the other bits being absent.
   win_graphics.h defines the same DT_ names, so change both together or including both gives
   conflicting macros. */
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u

/* Entry field styles. */
#define ES_LEFT 0x0000u
#define ES_AUTOSCROLL 0x0004u
#define ES_MARGIN 0x0008u
#define ES_READONLY 0x0040u

/* Combo box styles. */
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0004u

/* Spin button styles. */
#define SPBS_ALLCHARACTERS 0x0000u
#define SPBS_NUMERICONLY 0x0001u
#define SPBS_READONLY 0x0002u
#define SPBS_MASTER 0x0010u
#define SPBS_JUSTRIGHT 0x0008u

/* Scroll bar styles. */
#define SBS_HORZ 0u
#define SBS_VERT 1u

/* Notebook styles, page styles and orders. */
#define BKS_BACKPAGESBR 0x0001u
#define BKS_BACKPAGESBL 0x0002u
#define BKS_BACKPAGESTR 0x0004u
#define BKS_BACKPAGESTL 0x0008u
#define BKS_MAJORTABRIGHT 0x0010u
#define BKS_MAJORTABLEFT 0x0020u
#define BKS_MAJORTABTOP 0x0040u
#define BKS_MAJORTABBOTTOM 0x0080u
#define BKS_TABBEDDIALOG 0x0800u
#define BKS_TABTEXTRIGHT 0x4000u
#define BKS_TABTEXTCENTER 0x8000u
#define BKA_STATUSTEXTON 0x0001u
#define BKA_MAJOR 0x0040u
#define BKA_MINOR 0x0080u
#define BKA_AUTOPAGESIZE 0x0100u
/* From here the BKA_ values repeat earlier ones, and only the parameter they are passed in gives
   them meaning: BKA_ALL, BKA_MAJORTAB and BKA_STATUSTEXTON are all 1. */
#define BKA_ALL 0x0001u
#define BKA_SINGLE 0x0002u
#define BKA_TAB 0x0004u
#define BKA_LAST 0x0002u
#define BKA_FIRST 0x0004u
#define BKA_NEXT 0x0008u
#define BKA_PREV 0x0010u
#define BKA_TOP 0x0020u
#define BKA_MAJORTAB 0x0001u
#define BKA_MINORTAB 0x0002u

/* Menu item styles and attributes. */
#define MIS_TEXT 0x0001u
#define MIS_SUBMENU 0x0010u
#define MIS_SEPARATOR 0x0004u
#define MIA_CHECKED 0x2000u
#define MIA_DISABLED 0x4000u
/* Negative, so keep the result in a signed type; an unsigned short would hold 65535 and never
   equal it. */
#define MIT_ERROR (-1)

/* WinPopupMenu options. */
#define PU_POSITIONONITEM 0x0001u
#define PU_HCONSTRAIN 0x0002u
#define PU_VCONSTRAIN 0x0004u
#define PU_MOUSEBUTTON1 0x0040u
#define PU_MOUSEBUTTON2 0x0080u
#define PU_KEYBOARD 0x0200u

/* Accelerator flags and virtual keys. */
#define AF_CHAR 0x0001u
#define AF_VIRTUALKEY 0x0002u
#define AF_SCANCODE 0x0004u
#define AF_SHIFT 0x0008u
#define AF_CONTROL 0x0010u
#define AF_ALT 0x0020u
/* Virtual keys are not character codes: VK_SPACE is 0x10, while VK_F1 is 0x20, the ASCII space. An
   accelerator's AF_CHAR or AF_VIRTUALKEY flag therefore decides how its key number is read. */
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_ENTER 0x1E
#define VK_F1 0x20

/* WinMessageBox styles and answers. */
#define MB_OK 0x0000u
/* A box style packs one number per hex digit: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is
   0x0114, buttons 4, icon 1, second button as default. */
#define MB_OKCANCEL 0x0001u
#define MB_RETRYCANCEL 0x0002u
#define MB_ABORTRETRYIGNORE 0x0003u
#define MB_YESNO 0x0004u
#define MB_YESNOCANCEL 0x0005u
#define MB_CANCEL 0x0006u
#define MB_ENTER 0x0007u
#define MB_ENTERCANCEL 0x0008u
#define MB_NOICON 0x0000u
#define MB_ICONQUESTION 0x0010u
#define MB_ICONEXCLAMATION 0x0020u
/* Icons must not be combined: question (0x10) with exclamation (0x20) gives exactly this value. */
#define MB_ICONASTERISK 0x0030u
#define MB_ICONHAND 0x0040u
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_ICONHAND
#define MB_DEFBUTTON1 0x0000u
#define MB_DEFBUTTON2 0x0100u
#define MB_DEFBUTTON3 0x0200u
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_MOVEABLE 0x4000u
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

/* WinFileDlg flags. */
#define FDS_CENTER 0x00000001u
#define FDS_OPEN_DIALOG 0x00000100u
#define FDS_SAVEAS_DIALOG 0x00000200u
#define FDS_MULTIPLESEL 0x00000400u
/* This and the next value are result codes, not flags; the error code 1 equals FDS_CENTER. */
#define FDS_SUCCESSFUL 0
#define FDS_ERR_DEALLOCATE_MEMORY 1

/* WinPeekMsg options. */
#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

/* WinFocusChange flags. */
#define FC_NOSETFOCUS 0x0001u

/* System values. */
#define SV_CXSIZEBORDER 4
/* These numbers select a system value to query; they are not sizes themselves. */
#define SV_CYSIZEBORDER 5
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYMENU 35
#define SV_CXICON 38
#define SV_CYICON 39

/* System pointers (WinQuerySysPointer). */
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3

/* Clipboard formats and their data kinds. */
#define CF_TEXT 1
#define CF_BITMAP 2
/* The CFI_ kinds are separate bits describing how the data is held, whereas the CF_ formats are
   plain numbers. */
#define CFI_POINTER 0x0400u
#define CFI_HANDLE 0x0200u
