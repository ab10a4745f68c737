// Which camera type selectors each Tarq operation serves.
#pragma once

#include "tarq.h"

namespace velmora::tarq {

// ServesSelector must list each operation; one without a case there is refused for every selector.
enum class TarqOperation {
    kOpen,
    kClose,
    kStatus,
    kReset,
    kTakePicture,
    kDelete,
    kImageProcessing,
};

inline bool ServesSelector(TarqOperation operation, ULONG selector) {
    // Selectors that stand for a camera on the line. The offline selector is left out, so it can
    // open, close and process images but gets false for status, reset, taking and deleting
    // pictures.
    const bool connected = selector == KX_SELECT_AUTOMATIC || selector == KX_SELECT_TARQ_REDUCED ||
                           selector == KX_SELECT_TARQ;
    switch (operation) {
        case TarqOperation::kOpen:
        case TarqOperation::kClose:
        case TarqOperation::kImageProcessing:
            return connected || selector == KX_SELECT_TARQ_OFFLINE;
        case TarqOperation::kStatus:
        case TarqOperation::kReset:
        case TarqOperation::kTakePicture:
        case TarqOperation::kDelete:
            return connected;
    }
    // Reached only by a value that has no case above.
    return false;
}

// Selectors that get the model-specific records of the Tarq layout.
inline bool FillsTarqDetail(ULONG selector) {
    return selector == KX_SELECT_TARQ_REDUCED || selector == KX_SELECT_TARQ;
}

}  // namespace velmora::tarq
