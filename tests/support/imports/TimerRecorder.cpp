#include "tests/support/imports/TimerRecorder.h"
#include "tests/support/imports/ImportHooks.h"
#include <algorithm>

TimerRecorder* TimerRecorder::active;

namespace {

UINT_PTR WINAPI RecordSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC)
{
    if (TimerRecorder::active)
        TimerRecorder::active->Set(window, id, period);
    return id ? id : 1;
}

BOOL WINAPI RecordKillTimer(HWND window, UINT_PTR id)
{
    if (TimerRecorder::active)
        TimerRecorder::active->Kill(window, id);
    return TRUE;
}

}

TimerRecorder::TimerRecorder()
{
    active = this;
}

TimerRecorder::~TimerRecorder()
{
    if (active == this)
        active = nullptr;
}

void TimerRecorder::Install(HMODULE module)
{
    active = this;
    HookImport(module, "user32.dll", "SetTimer", ImportLayer::STAND_IN, RecordSetTimer);
    HookImport(module, "user32.dll", "KillTimer", ImportLayer::STAND_IN, RecordKillTimer);
}

std::vector<RecordedTimer> TimerRecorder::Running()
{
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [](const RecordedTimer& timer) { return !IsWindow(timer.window); }),
                 timers.end());
    return timers;
}

void TimerRecorder::Set(HWND window, UINT_PTR id, UINT period)
{
    Kill(window, id);
    timers.push_back({window, id, period});
}

void TimerRecorder::Kill(HWND window, UINT_PTR id)
{
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const RecordedTimer& timer) { return timer.window == window && timer.id == id; }),
                 timers.end());
}
