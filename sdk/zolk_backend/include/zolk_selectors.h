// Which camera type selectors the Zolk back end serves, by export: the
// exports' dispatch asks before it calls the back end (the Tarq back end
// keeps its own rules in its operations).
#pragma once

#include "tarq.h"

namespace velmora::zolk {

enum class ZolkSelectors {
    kAny,              // every selector
    kConnected,        // 1 and 100
    kConnectedOrNone,  // 0, 1 and 100
    kNever,            // Tarq-only exports
};

inline bool ServesSelector(ZolkSelectors rule, ULONG selector) {
    switch (rule) {
        case ZolkSelectors::kAny:
            return true;
        case ZolkSelectors::kConnected:
            return selector == KX_SELECT_AUTOMATIC || selector == KX_SELECT_ZOLK;
        case ZolkSelectors::kConnectedOrNone:
            return selector == KX_SELECT_TARQ_OFFLINE || selector == KX_SELECT_AUTOMATIC ||
                   selector == KX_SELECT_ZOLK;
        case ZolkSelectors::kNever:
            return false;
    }
    return false;
}

}  // namespace velmora::zolk
