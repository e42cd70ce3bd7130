// The weak handle that routines and timers keep on their host.
#pragma once

#include <memory>

namespace engine {

// A host (a Component hands out its own with Host()) owns the shared end; the address it points to is the host's
// key for Routines::StopHost and Timers::CancelHost. Once the shared end is gone, the schedulers end the host's
// routines and drop its timers without running them again.
using HostHandle = std::weak_ptr<const void>;

}  // namespace engine
