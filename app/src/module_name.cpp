/*
 * Checks a module name against plain ASCII ranges, so no locale matters and dots, colons and
 * backslashes fail.
 */
#include "module_name.h"

namespace velmora::app {

bool IsBareModuleName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-') return false;
    }
    return true;
}

}  // namespace velmora::app
