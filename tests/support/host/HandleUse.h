// The handles the process holds, found from outside the module by probing handle values one by
// one, since GetProcessHandleCount answers 0 under Wine. Handle values are multiples of four, and
// the system hands out the lowest free one, so the probe stops after a run of values that name
// nothing; each probe is a call that Wine answers in its server, so the run is kept short.
#pragma once
#include <windows.h>
#include <vector>

inline std::vector<HANDLE> OpenHandles()
{
    const ULONG_PTR STEP = 4;
    const ULONG_PTR GAP_LIMIT = 256 * STEP;
    std::vector<HANDLE> handles;
    ULONG_PTR lastOpen = 0;
    for (ULONG_PTR value = STEP; value - lastOpen <= GAP_LIMIT; value += STEP) {
        DWORD flags;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            handles.push_back(reinterpret_cast<HANDLE>(value));
            lastOpen = value;
        }
    }
    return handles;
}
