// File name templates: each '%' stands for one decimal digit of the index,
// most significant first, zero-padded ("vlm%%%%" with 42 gives "vlm0042").
#ifndef VELMORA_CLI_FILE_NAME_TEMPLATE_H
#define VELMORA_CLI_FILE_NAME_TEMPLATE_H

#include <cstdint>
#include <string>

namespace velmora::cli {

// The template with its '%' characters replaced by the lowest digits of
// `index`.
std::string ExpandFileNameTemplate(const std::string& pattern, uint32_t index);

// The largest index the template can show: 10^k - 1 for k '%', 1 for none.
uint64_t LargestTemplateIndex(const std::string& pattern);

}  // namespace velmora::cli

#endif
