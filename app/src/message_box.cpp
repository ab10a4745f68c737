/*
 * Reads a string-table text, fills in its arguments and shows it in a message box; a missing
 * string gives an empty text, not an error.
 */
#include "message_box.h"

namespace velmora::app {

std::string LoadAppString(ULONG id) {
    char text[1024];
    LONG length = WinLoadString(0, 0, id, sizeof text, text);
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

ULONG ShowMessage(HWND owner, ULONG id, std::initializer_list<MessageArg> args, ULONG style) {
    std::string text = FormatMessageText(LoadAppString(id), args);
    return WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "Velmora", 0, style);
}

}  // namespace velmora::app
