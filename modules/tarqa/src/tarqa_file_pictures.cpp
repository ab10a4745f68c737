/*
 * Loads chosen picture files whole into memory and has the camera library decode them into a
 * picture, a thumbnail or a size. GetFilePicture copies the name, registers the transfer, reads
 * the bytes and only then takes c.sdk.calls for the library. FileSizeAnswer needs just the
 * information and keeps the latest in c.fileInfo, with c.cachedFile as its number. c.files is held
 * briefly and is released before a file is read or c.sdk.calls is taken.
 */
#include "tarqa_file_pictures.h"

#include <velmora/access_module.h>
#include <velmora/kernel.h>

namespace velmora::tarqa {
namespace {

// Native files are well under a megabyte; anything far larger is not one.
constexpr ULONG kLargestPictureFile = 64u << 20;

// A picture file's bytes in a block of the host allocator.
class FileData {
  public:
    FileData() = default;
    // The destructor frees the block, so a copy would free it a second time.
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;
    ~FileData() {
        if (data_ != nullptr) DosFreeMem(data_);
    }

    // 0, AM_ERR_FILE_OPEN, AM_ERR_MEMORY or AM_ERR_FILE_READ. `progress`
    // is told 20 % once the block is there and 90 % once it is read.
    template <typename Progress>
    USHORT Read(const std::string& name, const Progress& progress) {
        HFILE file = 0;
        ULONG action = 0;
        // A missing file fails instead of being created. Writers are kept out while the file is
        // open, so the size measured in ReadOpen still holds when the bytes are read.
        if (DosOpen(name.c_str(), &file, &action, 0, 0,
                    OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY, nullptr) != 0)
            return AM_ERR_FILE_OPEN;
        const USHORT result = ReadOpen(file, progress);
        DosClose(file);
        return result;
    }

    // The buffer only points into this object, which must outlive it. The cast cannot overflow,
    // since ReadOpen accepts at most 64 MiB.
    KxBuffer Buffer() { return KxBuffer{data_, static_cast<LONG>(size_), nullptr, 0}; }

  private:
    template <typename Progress>
    USHORT ReadOpen(HFILE file, const Progress& progress) {
        ULONG end = 0, start = 0;
        // Seeking to the end gives the size; without the seek back, the read would start behind
        // the last byte.
        if (DosSetFilePtr(file, 0, FILE_END, &end) != 0 ||
            DosSetFilePtr(file, 0, FILE_BEGIN, &start) != 0)
            return AM_ERR_FILE_READ;
        if (end == 0 || end > kLargestPictureFile) return AM_ERR_FILE_READ;
        if (DosAllocMem(&data_, end, PAG_COMMIT | PAG_READ | PAG_WRITE) != 0) return AM_ERR_MEMORY;
        // From here the destructor releases the block, also when the read below fails.
        size_ = end;
        progress(20);
        ULONG got = 0;
        if (DosRead(file, data_, end, &got) != 0 || got != end) return AM_ERR_FILE_READ;
        progress(90);
        return AM_OK;
    }

    PVOID data_ = nullptr;
    ULONG size_ = 0;
};

// Hands out a copy, so the caller can go on using the name after the list is replaced.
bool FileName(ModuleContext& c, LONG file, std::string* name) {
    const std::lock_guard lock(c.files);
    if (file < 1 || file > static_cast<LONG>(c.fileList.size())) return false;
    *name = c.fileList[file - 1];
    return true;
}

}  // namespace

USHORT GetFilePicture(ModuleContext& c, LONG file, ULONG kind, void* buffer, ULONG size,
                      HWND progressWindow) {
    std::string name;
    if (!FileName(c, file, &name)) return AM_ERR_FILE_OPEN;
    // Registered before the file is read, under the number shared with the camera's pictures, so
    // that a cancel can name this transfer while it still waits for the library.
    const TransferCancels::Transfer transfer(c.sdk.transfers,
                                             static_cast<ULONG>(c.cameraCount + file));
    KxProgress progress = SdkProgress(progressWindow);
    auto report = [&](ULONG percent) { SdkReportProgress(percent, progressWindow); };
    report(0);
    FileData data;
    if (const USHORT read = data.Read(name, report); read != AM_OK) return read;
    report(100);
    KxBuffer native = data.Buffer();
    std::unique_lock lock(c.sdk.calls, std::defer_lock);
    // A transfer cancelled while waiting ends with the error of the kind it was asked for.
    if (!LockUnlessCancelled(lock, transfer))
        return kind == AM_KIND_PICTURE ? AM_ERR_PICTURE : AM_ERR_THUMBNAIL;
    KxPictInfo info{};
    if (kind == AM_KIND_PICTURE) {
        KxBuffer output{buffer, static_cast<LONG>(size), nullptr, 0};
        // The order matters: procNativePicture works from the information the first call fills in.
        if (Sdk().getNativePictInfo(&c.sdk.camera, &native, 0, &info, nullptr) != KX_OK ||
            Sdk().procNativePicture(&c.sdk.camera, &info, &native, &output, &progress) != KX_OK)
            return AM_ERR_PICTURE;
        return AM_OK;
    }
    if (Sdk().getNativePictInfo(&c.sdk.camera, &native, 1, &info, nullptr) != KX_OK)
        return AM_ERR_THUMBNAIL;
    SdkPlaceThumbnail(info, c.sdk.imageProcessing.colorMode, buffer, size);
    return AM_OK;
}

ULONG FileSizeAnswer(ModuleContext& c, LONG file, ULONG kind, bool mayWait) {
    std::string name;
    if (!FileName(c, file, &name)) return 0;
    {
        const std::lock_guard lock(c.files);
        if (c.cachedFile == file) return SdkSizeAnswer(c.fileInfo, kind);
    }
    FileData data;
    if (data.Read(name, [](ULONG) {}) != AM_OK) return 0;
    KxBuffer native = data.Buffer();
    KxPictInfo info{};
    {
        // This block ends before c.files is locked again, so the two locks are not held together.
        std::unique_lock lock(c.sdk.calls, std::defer_lock);
        if (mayWait) {
            lock.lock();
        } else if (!lock.try_lock()) {
            return 0;
        }
        if (Sdk().getNativePictInfo(&c.sdk.camera, &native, 0, &info, nullptr) != KX_OK) return 0;
    }
    const std::lock_guard lock(c.files);
    // The files may have been chosen anew meanwhile; cache only what is still file `file`.
    if (file <= static_cast<LONG>(c.fileList.size()) && c.fileList[file - 1] == name) {
        c.fileInfo = info;
        c.cachedFile = file;
    }
    // The answer is right for the name that was read, even if a new choice kept it out of the
    // cache.
    return SdkSizeAnswer(info, kind);
}

}  // namespace velmora::tarqa
