// velmora.log: one line per picture a save run wrote, appended in the
// current directory of the process.
#pragma once

#include <velmora/kernel.h>

#include <string>
#include <string_view>

namespace velmora::app {

inline constexpr char kSaveLogFile[] = "velmora.log";

// The line for a picture saved at `when`: the log string filled with month,
// day, year, hour, minute and picture number, the file's name, CR LF.
std::string SaveLogLine(std::string_view format, const DATETIME& when, SHORT picture,
                        std::string_view fileName);

// Appends the line for the picture saved now; false if velmora.log could not
// be opened or written.
bool AppendSaveLogLine(const char* fileName, SHORT picture);

}  // namespace velmora::app
