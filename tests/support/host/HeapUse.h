// The bytes in use in every heap of the process, walked from outside the module.
#pragma once
#include <windows.h>
#include <vector>

inline SIZE_T HeapBytesInUse()
{
    DWORD count = GetProcessHeaps(0, nullptr);
    std::vector<HANDLE> heaps(count + 16);
    count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    SIZE_T used = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                used += entry.cbData + entry.cbOverhead;
        HeapUnlock(heaps[i]);
    }
    return used;
}
