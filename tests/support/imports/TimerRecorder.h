// Answers the module's SetTimer and KillTimer through its imports: the timers it asks for are
// kept here instead of being run by the system, so a test delivers every tick itself, sees
// which timers are running with which period, and a seeded run plays the same way each time.
// Install it from HostSetup::moduleLoaded.
#pragma once
#include <windows.h>
#include <vector>

struct RecordedTimer {
    HWND window;
    UINT_PTR id;
    UINT period;
};

class TimerRecorder {
public:
    TimerRecorder();
    ~TimerRecorder();

    void Install(HMODULE module);

    // The timers set and not killed, on windows that still exist; a destroyed window's timers
    // end with it.
    std::vector<RecordedTimer> Running();

    void Set(HWND window, UINT_PTR id, UINT period);
    void Kill(HWND window, UINT_PTR id);

    static TimerRecorder* active;

private:
    std::vector<RecordedTimer> timers;
};
