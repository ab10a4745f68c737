// velmora's message boxes: a text of the string table, filled by the
// message formatter, shown with the caption "Velmora" on the desktop.
#pragma once

#include <velmora/message_format.h>
#include <velmora/win.h>

#include <string>

namespace velmora::app {

// The program's string by id ("" when there is none).
std::string LoadAppString(ULONG id);

// Shows string `id` filled with `args`, owned by `owner`; answers the
// button (MBID_…).
ULONG ShowMessage(HWND owner, ULONG id, std::initializer_list<MessageArg> args = {},
                  ULONG style = MB_OK | MB_WARNING);

}  // namespace velmora::app
