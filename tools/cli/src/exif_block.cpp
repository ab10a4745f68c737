/*
 * Builds the EXIF fields of a metadata record with libexif and returns the bare TIFF structure.
 * BuildExifBlock adds an ASCII entry through AddText for each field that is present, lets libexif
 * serialise the whole tree and cuts the APP1 identifier off the front. A failed allocation or save
 * gives an empty vector, not a block that lacks a field.
 */
#include "exif_block.h"

#include <libexif/exif-data.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace velmora::cli {
namespace {

struct ExifDataRelease {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// One ASCII entry (the text and its NUL) added to the directory.
bool AddText(ExifData* data, ExifIfd ifd, ExifTag tag, const std::string& text) {
    // The memory object is counted: the entry takes its own reference, so dropping this one at
    // return leaves the text alive. The buffer has to come from the same object, since libexif
    // frees it through the entry.
    std::unique_ptr<ExifMem, decltype(&exif_mem_unref)> memory(exif_mem_new_default(),
                                                               &exif_mem_unref);
    if (!memory) return false;
    ExifEntry* entry = exif_entry_new_mem(memory.get());
    if (!entry) return false;
    auto* bytes = static_cast<unsigned char*>(
        exif_mem_alloc(memory.get(), static_cast<ExifLong>(text.size() + 1)));
    if (!bytes) {
        exif_entry_unref(entry);
        return false;
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    entry->tag = tag;
    entry->format = EXIF_FORMAT_ASCII;
    // The NUL counts as well: a capture time has 19 characters, so components and size are both
    // 20.
    entry->components = text.size() + 1;
    entry->size = static_cast<unsigned int>(text.size() + 1);
    entry->data = bytes;
    // The directory takes its own reference, so the one from creation is dropped right after and
    // the entry then lives as long as data.
    exif_content_add_entry(data->ifd[ifd], entry);
    exif_entry_unref(entry);
    return true;
}

// "1999:12:28 12:20:00", the form EXIF gives its times.
std::string ExifTime(const CameraTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return text;
}

}  // namespace

std::vector<uint8_t> BuildExifBlock(const PictureMetadata& metadata) {
    std::unique_ptr<ExifData, ExifDataRelease> data(exif_data_new());
    if (!data) return {};
    exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_INTEL);
    bool built = true;
    if (!metadata.make.empty())
        built = built && AddText(data.get(), EXIF_IFD_0, EXIF_TAG_MAKE, metadata.make);
    if (!metadata.model.empty())
        built = built && AddText(data.get(), EXIF_IFD_0, EXIF_TAG_MODEL, metadata.model);
    if (!metadata.software.empty())
        built = built && AddText(data.get(), EXIF_IFD_0, EXIF_TAG_SOFTWARE, metadata.software);
    if (metadata.captureTime)
        built = built && AddText(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL,
                                 ExifTime(*metadata.captureTime));
    if (!built) return {};

    unsigned char* saved = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data.get(), &saved, &size);
    // Owned before the checks below, so that the early return frees the buffer too.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(saved, &std::free);
    // libexif puts the APP1 identifier "Exif\0\0" in front of the TIFF
    // structure.
    constexpr unsigned int kIdentifier = 6;
    if (!saved || size <= kIdentifier || std::memcmp(saved, "Exif\0\0", kIdentifier) != 0)
        return {};
    return {saved + kIdentifier, saved + size};
}

}  // namespace velmora::cli
