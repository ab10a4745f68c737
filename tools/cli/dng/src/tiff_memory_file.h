// A TIFF file that libtiff writes into memory (and reads back from it), so
// that the finished bytes go to disk atomically like every other output.
// libtiff's messages are kept with the file instead of going to stderr.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::dng {

class TiffMemoryFile {
  public:
    TiffMemoryFile() = default;
    explicit TiffMemoryFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    TiffMemoryFile(const TiffMemoryFile&) = delete;
    TiffMemoryFile& operator=(const TiffMemoryFile&) = delete;

    // mode as TIFFOpen takes it ("w", "r"); null when libtiff refuses.
    // Close the handle with TIFFClose before taking the bytes.
    TIFF* Open(const char* mode);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }
    // libtiff's first error message, empty when there was none.
    const std::string& error() const { return error_; }

  private:
    static tmsize_t Read(thandle_t handle, void* data, tmsize_t size);
    static tmsize_t Write(thandle_t handle, void* data, tmsize_t size);
    static toff_t Seek(thandle_t handle, toff_t offset, int whence);
    static int Close(thandle_t handle);
    static toff_t Size(thandle_t handle);
    static int Map(thandle_t handle, void** base, toff_t* size);
    static void Unmap(thandle_t handle, void* base, toff_t size);
    static int Message(TIFF* tiff, void* user, const char* module, const char* format,
                       va_list arguments);
    static int Warning(TIFF* tiff, void* user, const char* module, const char* format,
                       va_list arguments);

    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
    std::string error_;
};

}  // namespace velmora::dng
