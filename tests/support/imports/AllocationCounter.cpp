#include "tests/support/imports/AllocationCounter.h"
#include "tests/support/imports/ImportHooks.h"
#include <gtest/gtest.h>
#include <malloc.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

AllocationCounter* AllocationCounter::active;

namespace {

const unsigned char GUARD_BYTE = 0xFD;

// The next functions of the chains, which the replacements pass every call on to.
void* (*realMalloc)(size_t);
void* (*realCalloc)(size_t, size_t);
void* (*realRealloc)(void*, size_t);
void (*realFree)(void*);

void* CountedMalloc(size_t size)
{
    AllocationCounter* counter = AllocationCounter::active;
    if (!counter)
        return realMalloc(size);
    void* block = realMalloc(size + AllocationCounter::GUARD_SIZE);
    if (block)
        counter->Allocated(block, size);
    return block;
}

void* CountedCalloc(size_t count, size_t size)
{
    AllocationCounter* counter = AllocationCounter::active;
    if (!counter || (size != 0 && count > (SIZE_MAX - AllocationCounter::GUARD_SIZE) / size))
        return realCalloc(count, size);
    void* block = realCalloc(1, count * size + AllocationCounter::GUARD_SIZE);
    if (block)
        counter->Allocated(block, count * size);
    return block;
}

// A block that moves is a free of the old one and an allocation of the new one. Blocks from
// before the counter was installed have no guard and pass through untouched.
void* CountedRealloc(void* old, size_t size)
{
    AllocationCounter* counter = AllocationCounter::active;
    if (!counter || (old && !counter->Tracks(old))) {
        if (counter && old && !counter->Freed(old))
            return nullptr;
        return realRealloc(old, size);
    }
    if (old && size == 0) {
        counter->Freed(old);
        return realRealloc(old, 0);
    }
    size_t oldSize = old ? counter->SizeOf(old) : 0;
    if (old)
        counter->Freed(old);
    void* block = realRealloc(old, size + AllocationCounter::GUARD_SIZE);
    if (block)
        counter->Allocated(block, size);
    else if (old)
        counter->Allocated(old, oldSize);
    return block;
}

void CountedFree(void* block)
{
    if (block && AllocationCounter::active && !AllocationCounter::active->Freed(block))
        return;
    realFree(block);
}

// A block the module's runtime took before the counter was installed is still a block of the
// C library's heap; an address that is none was never handed out.
bool IsHeapBlock(void* block)
{
    return HeapValidate(reinterpret_cast<HANDLE>(_get_heap_handle()), 0, block) != FALSE;
}

template <typename Function>
void Redirect(HMODULE module, const char* name, Function replacement, Function& real)
{
    HookImport(module, "msvcrt.dll", name, ImportLayer::RECORDER, replacement, &real);
}

}

// Room for both grids full from the start, so that the counter's own table does not grow on
// the heaps that a test walks.
AllocationCounter::AllocationCounter() : freed(1 << 16)
{
    live.reserve(1 << 17);
    active = this;
}

AllocationCounter::~AllocationCounter()
{
    if (active == this)
        active = nullptr;
}

// A module loaded anew takes blocks for its runtime before the counter is installed, which may
// lie where blocks of an earlier load were freed: those addresses are no longer known as freed.
void AllocationCounter::Install(HMODULE module)
{
    active = this;
    std::fill(freed.begin(), freed.end(), nullptr);
    Redirect(module, "malloc", CountedMalloc, realMalloc);
    Redirect(module, "calloc", CountedCalloc, realCalloc);
    Redirect(module, "realloc", CountedRealloc, realRealloc);
    Redirect(module, "free", CountedFree, realFree);
}

void*& AllocationCounter::FreedSlot(void* block)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    return freed[(address >> 3 ^ address >> 19) & (freed.size() - 1)];
}

size_t AllocationCounter::SizeOf(void* block) const
{
    auto found = live.find(block);
    return found == live.end() ? 0 : found->second;
}

void AllocationCounter::Allocated(void* block, size_t size)
{
    std::memset(static_cast<unsigned char*>(block) + size, GUARD_BYTE, GUARD_SIZE);
    live[block] = size;
    void*& slot = FreedSlot(block);
    if (slot == block)
        slot = nullptr;
    bytes += size;
    ++allocations;
    peakBlocks = std::max(peakBlocks, live.size());
}

bool AllocationCounter::Freed(void* block)
{
    auto found = live.find(block);
    if (found == live.end()) {
        if (FreedSlot(block) == block) {
            ++doubleFrees;
            ADD_FAILURE() << "the module freed the heap block at " << block << " a second time";
            return false;
        }
        if (!IsHeapBlock(block)) {
            ++strayFrees;
            ADD_FAILURE() << "the module freed " << block << ", which it never got from the heap";
            return false;
        }
        return true;
    }
    const unsigned char* guard = static_cast<const unsigned char*>(block) + found->second;
    for (size_t i = 0; i < GUARD_SIZE; ++i)
        if (guard[i] != GUARD_BYTE) {
            ++overruns;
            break;
        }
    bytes -= found->second;
    live.erase(found);
    FreedSlot(block) = block;
    return true;
}
