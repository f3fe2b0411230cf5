// The steps a storm plays, kept for a crash and printed as they are played with --trace.
#pragma once
#include <windows.h>
#include <string>

namespace storm {

extern int stepPlaying;
// Prints every step as it is played, for a replay that ends in a crash rather than a failure.
extern bool traceSteps;

void RememberAction(int step, const std::string& action);
LONG CALLBACK ReportCrash(EXCEPTION_POINTERS* exception);

}  // namespace storm
