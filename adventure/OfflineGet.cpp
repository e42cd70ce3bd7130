// Offline earnings (stand-in until offline earnings are built).
#include "adventure/OfflineGet.h"

#include "core/Pending.h"
#include "engine/Templates.h"

// Keeps the one live object reachable through Inst from Wake until its destructor, while Wake and
// Check both only report to Pending that they are not built.
OfflineGet* OfflineGet::Inst = nullptr;

OfflineGet::~OfflineGet() {
  if (Inst == this) Inst = nullptr;
}

void OfflineGet::Wake() {
  Inst = this;
  Pending::NotBuiltYet("OfflineGet.Wake");
}

void OfflineGet::Check() {
  Pending::NotBuiltYet("OfflineGet.Check");
}

void OfflineGet::Register() { engine::Templates::RegisterComponent<OfflineGet>("OfflineGet"); }
