// Texts for people: camera texts are code page 932 bytes and are decoded
// only for display; JSON needs its strings escaped.
#ifndef VELMORA_CLI_DISPLAY_TEXT_H
#define VELMORA_CLI_DISPLAY_TEXT_H

#include <string>

namespace velmora::cli {

// UTF-8 of code page 932 bytes; undecodable bytes become U+FFFD.
std::string Cp932ToUtf8(const std::string& bytes);
// A JSON string literal (with quotes) of UTF-8 text.
std::string JsonString(const std::string& utf8);

}  // namespace velmora::cli

#endif
