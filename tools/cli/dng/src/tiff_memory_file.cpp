/*
 * Lets libtiff work on a byte vector as if it were a file. Open hands libtiff the static callbacks
 * with this object as their handle; Read, Write and Seek then share bytes_ and position_, and
 * Message keeps the first error. The object must therefore outlive the TIFF handle.
 */
#include "tiff_memory_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace velmora::dng {
namespace {

// Larger than any file written here, so that a damaged file read back cannot
// make libtiff allocate without bound.
constexpr tmsize_t kLargestAllocation = 64 << 20;

TiffMemoryFile* Of(thandle_t handle) {
    return static_cast<TiffMemoryFile*>(handle);
}

}  // namespace

TIFF* TiffMemoryFile::Open(const char* mode) {
    // Each opening starts at the first byte, so a file just written can be read back.
    position_ = 0;
    // The options are freed when Open returns; libtiff has copied what it needs by then.
    std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                             TIFFOpenOptionsFree);
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kLargestAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Message, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Warning, this);
    return TIFFClientOpenExt("memory", mode, this, Read, Write, Seek, Close, Size, Map, Unmap,
                             options.get());
}

tmsize_t TiffMemoryFile::Read(thandle_t handle, void* data, tmsize_t size) {
    TiffMemoryFile& file = *Of(handle);
    // At or past the end nothing is read, which also keeps the subtraction below from wrapping.
    if (size < 0 || file.position_ >= file.bytes_.size()) return 0;
    const uint64_t count =
        std::min<uint64_t>(static_cast<uint64_t>(size), file.bytes_.size() - file.position_);
    std::memcpy(data, file.bytes_.data() + file.position_, count);
    file.position_ += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t TiffMemoryFile::Write(thandle_t handle, void* data, tmsize_t size) {
    TiffMemoryFile& file = *Of(handle);
    if (size < 0) return -1;
    const uint64_t end = file.position_ + static_cast<uint64_t>(size);
    if (end > static_cast<uint64_t>(kLargestAllocation)) return -1;
    // After a seek past the end, resize fills the gap with zeros.
    if (end > file.bytes_.size()) file.bytes_.resize(end);
    std::memcpy(file.bytes_.data() + file.position_, data, static_cast<size_t>(size));
    file.position_ = end;
    return size;
}

toff_t TiffMemoryFile::Seek(thandle_t handle, toff_t offset, int whence) {
    TiffMemoryFile& file = *Of(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = file.position_;
    if (whence == SEEK_END) base = file.bytes_.size();
    // A negative offset arrives as a huge unsigned one and the sum wraps back: position 100 with
    // offset -4 gives 96.
    file.position_ = base + offset;
    return file.position_;
}

int TiffMemoryFile::Close(thandle_t) {
    return 0;
}

toff_t TiffMemoryFile::Size(thandle_t handle) {
    return Of(handle)->bytes_.size();
}

int TiffMemoryFile::Map(thandle_t, void**, toff_t*) {
    // Zero tells libtiff that the file cannot be mapped, so it uses Read.
    return 0;
}

void TiffMemoryFile::Unmap(thandle_t, void*, toff_t) {}

int TiffMemoryFile::Message(TIFF*, void* user, const char* module, const char* format,
                            va_list arguments) {
    TiffMemoryFile& file = *static_cast<TiffMemoryFile*>(user);
    if (file.error_.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        file.error_ = std::string(module ? module : "libtiff") + ": " + text;
    }
    // A nonzero result keeps libtiff from calling its global handler as well, which would print to
    // stderr.
    return 1;
}

// Warnings (tags libtiff does not know, for one) change nothing written.
int TiffMemoryFile::Warning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

}  // namespace velmora::dng
