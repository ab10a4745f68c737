// Fills a string-table format with arguments: %s, %d and %%, with the flags
// '-' and '0' and a width ("%02d"). The format is
// always one of the program's own texts; names from a camera, a module or
// velmora.ini are only ever arguments, so they are copied as they stand.
// A missing argument fills nothing; a text given for a number is copied.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmora {

class MessageArg {
  public:
    MessageArg(const char* text) : text_(text ? text : ""), isText_(true) {}
    MessageArg(std::string_view text) : text_(text), isText_(true) {}
    MessageArg(const std::string& text) : text_(text), isText_(true) {}
    template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
    MessageArg(T number) : number_(static_cast<int64_t>(number)) {}

    bool isText() const { return isText_; }
    std::string_view text() const { return text_; }
    int64_t number() const { return number_; }

  private:
    std::string_view text_;
    int64_t number_ = 0;
    bool isText_ = false;
};

std::string FormatMessageText(std::string_view format, std::initializer_list<MessageArg> args);

}  // namespace velmora
