/*
 * Hands out fixed-size records from heap blocks and takes them back. Taking uses the first block
 * on the roomy list and allocates one only when that list is empty; giving back finds the block by
 * address and frees it with its last record. A block is on the roomy list exactly while it has a
 * free slot, and both paths keep it so.
 */
#include "landmarks/RecordPool.h"
#include <cstdint>
#include <cstring>
#include <new>

// A block's slots follow its header. A free slot's first two bytes hold the number of the next
// free slot, plus one, or 0 for none. Slots never handed out yet are the lowest ones, so the
// first record of a block sits at the block's very end.
struct RecordBlock {
    RecordBlock* nextRoomy;
    RecordBlock* previousRoomy;
    // Records handed out. Together with neverUsed and the length of the free chain it makes
    // RECORDS_PER_BLOCK: three taken and one returned leave 2, 125 and 1.
    unsigned short live;
    unsigned short neverUsed;
    unsigned short firstFree;
};

namespace {

unsigned char* SlotAt(const RecordPool& pool, RecordBlock* block, int slot)
{
    return reinterpret_cast<unsigned char*>(block + 1) + pool.recordSize * slot;
}

std::uintptr_t AddressOf(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// The number of blocks that lie below the address.
int BlocksBelow(const RecordPool& pool, const void* address)
{
    // With blocks at 1000, 5000 and 9000, a record at 5100 gives 2, so its block is at index 1;
    // for a new block the result is the index to insert it at.
    int low = 0;
    int high = pool.blockCount;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (AddressOf(pool.blocks[middle]) < AddressOf(address))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void LinkRoomy(RecordPool& pool, RecordBlock* block)
{
    block->previousRoomy = nullptr;
    block->nextRoomy = pool.roomy;
    if (pool.roomy)
        pool.roomy->previousRoomy = block;
    pool.roomy = block;
}

void UnlinkRoomy(RecordPool& pool, RecordBlock* block)
{
    if (block->previousRoomy)
        block->previousRoomy->nextRoomy = block->nextRoomy;
    else
        pool.roomy = block->nextRoomy;
    if (block->nextRoomy)
        block->nextRoomy->previousRoomy = block->previousRoomy;
}

RecordBlock* NewBlock(RecordPool& pool)
{
    if (pool.blockCount == MAX_RECORD_BLOCKS)
        return nullptr;
    void* memory = ::operator new(sizeof(RecordBlock) + pool.recordSize * RECORDS_PER_BLOCK, std::nothrow);
    if (!memory)
        return nullptr;
    RecordBlock* block = static_cast<RecordBlock*>(memory);
    block->live = 0;
    block->neverUsed = RECORDS_PER_BLOCK;
    block->firstFree = 0;
    int at = BlocksBelow(pool, block);
    std::memmove(pool.blocks + at + 1, pool.blocks + at, sizeof(RecordBlock*) * (pool.blockCount - at));
    pool.blocks[at] = block;
    ++pool.blockCount;
    LinkRoomy(pool, block);
    return block;
}

// The block must be on the roomy list, and is unlinked while its links can still be read.
void DropBlock(RecordPool& pool, int at)
{
    RecordBlock* block = pool.blocks[at];
    UnlinkRoomy(pool, block);
    --pool.blockCount;
    std::memmove(pool.blocks + at, pool.blocks + at + 1, sizeof(RecordBlock*) * (pool.blockCount - at));
    ::operator delete(block);
}

}

void* TakeRecord(RecordPool& pool)
{
    RecordBlock* block = pool.roomy ? pool.roomy : NewBlock(pool);
    if (!block)
        return nullptr;
    unsigned char* record;
    if (block->firstFree) {
        record = SlotAt(pool, block, block->firstFree - 1);
        std::memcpy(&block->firstFree, record, sizeof block->firstFree);
    } else {
        // A roomy block with no free chain still has untouched slots, so this cannot go below 0;
        // the first record gets slot 127.
        record = SlotAt(pool, block, --block->neverUsed);
    }
    if (++block->live == RECORDS_PER_BLOCK)
        UnlinkRoomy(pool, block);
    return record;
}

void GiveBackRecord(RecordPool& pool, void* record)
{
    // The block holding the record is the last one that starts below it.
    int at = BlocksBelow(pool, record) - 1;
    RecordBlock* block = pool.blocks[at];
    // A full block is on no list, so it goes back on before its count drops.
    if (block->live == RECORDS_PER_BLOCK)
        LinkRoomy(pool, block);
    if (--block->live == 0) {
        DropBlock(pool, at);
        return;
    }
    unsigned char* slot = static_cast<unsigned char*>(record);
    unsigned short next = block->firstFree;
    std::memcpy(slot, &next, sizeof next);
    // The slot's number plus one, as 0 ends the chain: with 54-byte records, offset 270 is slot 5
    // and is stored as 6.
    block->firstFree = static_cast<unsigned short>((slot - SlotAt(pool, block, 0)) / pool.recordSize + 1);
}

// No record may be in use afterwards; FreeRecords calls this only with none in passage. The record
// size stays, so the pool can be used again.
void GiveBackEveryRecord(RecordPool& pool)
{
    for (int at = 0; at < pool.blockCount; ++at)
        ::operator delete(pool.blocks[at]);
    pool.blockCount = 0;
    pool.roomy = nullptr;
}
