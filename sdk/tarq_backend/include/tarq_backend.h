// The Tarq back end as the SDK's exports see it.
#ifndef TARQ_BACKEND_H
#define TARQ_BACKEND_H

#include "kx_backend.h"

namespace velmora::tarq {

sdk::KxBackend& TarqBackend();

}  // namespace velmora::tarq

#endif
