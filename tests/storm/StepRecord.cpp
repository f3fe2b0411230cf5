// The steps a storm plays, kept for a crash and printed as they are played with --trace.
#include "tests/storm/StepRecord.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace storm {

namespace {

// The step being played and the last actions, kept without the heap, for a crash: a storm that
// dies of an access violation says where it was, even when it was not tracing.
const int RECENT_ACTIONS = 8;
char recentActions[RECENT_ACTIONS][240];
int recentSteps[RECENT_ACTIONS];
int recentCount;

void SayOnStandardError(const char* text)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

}

int stepPlaying = -1;
bool traceSteps;

void RememberAction(int step, const std::string& action)
{
    int slot = recentCount++ % RECENT_ACTIONS;
    recentSteps[slot] = step;
    snprintf(recentActions[slot], sizeof recentActions[slot], "%s", action.c_str());
}

LONG CALLBACK ReportCrash(EXCEPTION_POINTERS* exception)
{
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
        return EXCEPTION_CONTINUE_SEARCH;
    static char line[400];
    snprintf(line, sizeof line, "storm: access violation at %p while playing step %d; the steps before it:\n",
             exception->ExceptionRecord->ExceptionAddress, stepPlaying);
    SayOnStandardError(line);
    for (int i = std::max(0, recentCount - RECENT_ACTIONS); i < recentCount; ++i) {
        snprintf(line, sizeof line, "  step %d: %s\n", recentSteps[i % RECENT_ACTIONS], recentActions[i % RECENT_ACTIONS]);
        SayOnStandardError(line);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace storm
