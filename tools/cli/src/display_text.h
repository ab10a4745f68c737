// Texts for people: camera texts are code page 932 bytes and are decoded
// only for display; JSON needs its strings escaped.
#pragma once

#include <string>

namespace velmora::cli {

// UTF-8 of code page 932 bytes; undecodable bytes become U+FFFD.
std::string Cp932ToUtf8(const std::string& bytes);
// UTF-8 text made safe for a terminal: control characters (C0, DEL and the
// C1 range) shown escaped as \x1b or \u009b, so that a text from a camera or
// a file cannot drive the terminal it is printed on.
std::string TerminalText(const std::string& utf8);
// A JSON string literal (with quotes) of UTF-8 text; control characters are
// escaped the same way.
std::string JsonString(const std::string& utf8);

}  // namespace velmora::cli
