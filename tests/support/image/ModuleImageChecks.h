// What a host relies on in the module's file, checked the same way for the built DLL and the one
// in the player's package: a 32-bit DLL with the five entry points by name and ordinal, and
// imports of system libraries only, none of them the language runtime's own machinery.
#pragma once
#include "tests/support/image/PeImage.h"

void ExpectTheFiveEntryPoints(const PeImage& image);
void ExpectOnlySystemImports(const PeImage& image);
// The module's code calls none of the functions with which a language runtime keeps its own
// state: thread-local storage, locks, loaded libraries, streams, locales, exits and aborts. Any
// of them in the import list means the runtime's start-up or exception code came back in.
void ExpectNoRuntimeMachinery(const PeImage& image);
