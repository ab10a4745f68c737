// The scripted answers of modal calls and the record of what they showed.
#pragma once

#include <velmora/win_driver.h>

#include <optional>
#include <string_view>

namespace velmora::win {

// The first scripted answer whose match fits this box, taken from the script.
std::optional<ULONG> NextMessageBoxAnswer(HWND owner, std::string_view text);
std::optional<driver::FileDialogAnswer> NextFileDialogAnswer();
// The act for the next modal dialog, if it is meant for this template id.
std::function<void(HWND)> NextDialogAct(ULONG dialogId);
presenting::Unscripted UnscriptedBehaviour();

void RecordMessageBox(driver::ShownMessageBox shown);
void RecordFileDialog(driver::ShownFileDialog shown);
void RecordDialog(driver::ShownDialog shown);

}  // namespace velmora::win
