#include "tests/support/AllocationCounter.h"
#include "tests/support/ImportPatch.h"
#include <algorithm>
#include <cstdlib>

AllocationCounter* AllocationCounter::active;

namespace {

// The module's own runtime calls, which the replacements pass every call on to.
void* (*realMalloc)(size_t);
void* (*realCalloc)(size_t, size_t);
void* (*realRealloc)(void*, size_t);
void (*realFree)(void*);

void* CountedMalloc(size_t size)
{
    void* block = realMalloc(size);
    if (block && AllocationCounter::active)
        AllocationCounter::active->Allocated(block, size);
    return block;
}

void* CountedCalloc(size_t count, size_t size)
{
    void* block = realCalloc(count, size);
    if (block && AllocationCounter::active)
        AllocationCounter::active->Allocated(block, count * size);
    return block;
}

// A block that moves is a free of the old one and an allocation of the new one.
void* CountedRealloc(void* old, size_t size)
{
    void* block = realRealloc(old, size);
    if (AllocationCounter::active && (block || size == 0)) {
        if (old)
            AllocationCounter::active->Freed(old);
        if (block)
            AllocationCounter::active->Allocated(block, size);
    }
    return block;
}

void CountedFree(void* block)
{
    if (block && AllocationCounter::active)
        AllocationCounter::active->Freed(block);
    realFree(block);
}

template <typename Function>
void Redirect(HMODULE module, const char* name, Function replacement, Function& real)
{
    void* original = PatchImport(module, "msvcrt.dll", name, reinterpret_cast<void*>(replacement));
    if (original)
        real = reinterpret_cast<Function>(original);
}

}

// Room for both grids full from the start, so that the counter's own table does not grow on
// the heaps that a test walks.
AllocationCounter::AllocationCounter()
{
    live.reserve(1 << 17);
    active = this;
}

AllocationCounter::~AllocationCounter()
{
    if (active == this)
        active = nullptr;
}

void AllocationCounter::Install(HMODULE module)
{
    active = this;
    Redirect(module, "malloc", CountedMalloc, realMalloc);
    Redirect(module, "calloc", CountedCalloc, realCalloc);
    Redirect(module, "realloc", CountedRealloc, realRealloc);
    Redirect(module, "free", CountedFree, realFree);
}

void AllocationCounter::Allocated(void* block, size_t size)
{
    live[block] = size;
    bytes += size;
    ++allocations;
    peakBlocks = std::max(peakBlocks, live.size());
}

void AllocationCounter::Freed(void* block)
{
    auto found = live.find(block);
    if (found == live.end()) {
        ++earlierFrees;
        return;
    }
    bytes -= found->second;
    live.erase(found);
}
