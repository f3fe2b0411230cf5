// One storm from start to end in a fresh host, with the figures it prints.
#pragma once
#include "tests/storm/StormHosts.h"

namespace storm {

// Plays the storm in a fresh host, then settles the module and shuts it down: it must hold no
// more heap blocks than after OnLoad and exactly its six GDI objects, and after Shutdown none
// of its objects, windows or timers.
void RunStorm(const StormHost& kind, unsigned seed, int steps);

}  // namespace storm
