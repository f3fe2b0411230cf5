// Counts the heap blocks the module holds, through its imports of the C library's allocation
// functions: every malloc, calloc and realloc it makes and every free. Each block gets a few
// guard bytes past its end, checked when it is freed, so a write past a record shows too. A free
// of a block already freed, or of an address that is no block of the C library's heap at all,
// fails the running test and is not passed on, so the heap stays whole for the checks after it.
// Install it from HostSetup::moduleLoaded, before OnLoad; keep it alive until the module is
// unloaded.
#pragma once
#include <windows.h>
#include <cstddef>
#include <unordered_map>
#include <vector>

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
    // Freed blocks whose guard bytes had been written over.
    size_t Overruns() const { return overruns; }
    // Frees of a block freed before, and of an address that was never a block.
    size_t DoubleFrees() const { return doubleFrees; }
    size_t StrayFrees() const { return strayFrees; }

    static const size_t GUARD_SIZE = 8;

    bool Tracks(void* block) const { return live.count(block) != 0; }
    size_t SizeOf(void* block) const;
    // Notes a block of this size, whose room holds GUARD_SIZE bytes more, and guards it.
    void Allocated(void* block, size_t size);
    // False when the block must not reach the C library: freed before, or never a block.
    bool Freed(void* block);

    static AllocationCounter* active;

private:
    std::unordered_map<void*, size_t> live;
    // The blocks freed last and not handed out again, one a slot by their address; a block
    // freed long ago may have lost its slot to a later one. The table never grows, so the
    // heaps the leak tests walk keep their size.
    std::vector<void*> freed;
    void*& FreedSlot(void* block);
    size_t bytes = 0;
    size_t peakBlocks = 0;
    size_t allocations = 0;
    size_t overruns = 0;
    size_t doubleFrees = 0;
    size_t strayFrees = 0;
};
