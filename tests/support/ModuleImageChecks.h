// What a host relies on in the module's file, checked the same way for the built DLL and the one
// in the player's package: a 32-bit DLL with the five entry points by name and ordinal, and
// imports of system libraries only.
#pragma once
#include "tests/support/PeImage.h"

void ExpectTheFiveEntryPoints(const PeImage& image);
void ExpectOnlySystemImports(const PeImage& image);
