// Counts the heap blocks the module holds, through its imports of the C library's allocation
// functions: every malloc, calloc and realloc it makes and every free. Install it from
// HostSetup::moduleLoaded, before OnLoad; keep it alive until the module is unloaded.
#pragma once
#include <windows.h>
#include <cstddef>
#include <unordered_map>

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();

    void Install(HMODULE module);

    // The blocks the module allocated since Install and has not freed, and their bytes.
    size_t Blocks() const { return live.size(); }
    size_t Bytes() const { return bytes; }
    // The most blocks it held at once, and how many it allocated in all.
    size_t PeakBlocks() const { return peakBlocks; }
    size_t Allocations() const { return allocations; }
    // Frees of blocks allocated before Install, by the runtime's own start-up.
    size_t EarlierFrees() const { return earlierFrees; }

    void Allocated(void* block, size_t size);
    void Freed(void* block);

    static AllocationCounter* active;

private:
    std::unordered_map<void*, size_t> live;
    size_t bytes = 0;
    size_t peakBlocks = 0;
    size_t allocations = 0;
    size_t earlierFrees = 0;
};
