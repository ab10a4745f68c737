// A caller's optional record whose layout depends on the camera's model
// (Tarq or Zolk); the automatic selector neither reads nor fills it.
#pragma once

#include "kx_checks.h"

namespace velmora::sdk {

class ModelRecord {
  public:
    ModelRecord(const KxCamera& camera, void* record, size_t tarqSize, size_t zolkSize)
        : record_(record), size_(ModelRecordSize(camera, tarqSize, zolkSize)) {}

    // Null is fine; else the record must be accessible for its model's size.
    bool Writable() const { return OptionalWritable(record_, size_) == KX_OK; }
    bool Readable() const { return OptionalReadable(record_, size_) == KX_OK; }

    // What the back end gets: null where the selector uses no such record.
    void* ForBackend() const { return size_ != 0 ? record_ : nullptr; }

  private:
    void* record_;
    size_t size_;
};

}  // namespace velmora::sdk
