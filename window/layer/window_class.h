// Window classes: the ones a program registers and the built-in controls.
#pragma once

#include <velmora/win.h>

#include <string>

namespace velmora::win {

struct WindowClass {
    std::string name;  // registered name, or empty for a built-in class
    ULONG atom = 0;    // 0xFFFF00nn for built-in classes
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
};

// The class named by a string or a WC_… value; null if unknown.
const WindowClass* FindClass(PCSZ name);

// Built-in class procedures, one per control file.
MRESULT ButtonProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT StaticProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EntryFieldProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT ComboBoxProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT SpinButtonProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT NotebookProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT ScrollBarProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT MenuProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT FrameProc(HWND, ULONG, MPARAM, MPARAM);

// True for a window of the given built-in class.
bool IsOfClass(HWND hwnd, PCSZ builtInClass);

}  // namespace velmora::win
