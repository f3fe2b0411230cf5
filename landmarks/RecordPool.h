// The records of a grid, kept in blocks of many: the heap's bookkeeping is paid once a block
// rather than once a record, which for 80,000 small records came to 40% on top of what they
// hold. A record is handed out from a block with room and given back on its removal; a block
// whose last record goes back is returned to the heap at once, so the heap holds no more than
// the records still stored need.
#pragma once
#include "landmarks/Landmarks.h"

const int RECORDS_PER_BLOCK = 128;
// Enough blocks for every slot of a grid and the records that replacements hold for a moment
// beside the ones they replace.
const int MAX_RECORD_BLOCKS = GRID_SLOTS / RECORDS_PER_BLOCK + 16;

struct RecordBlock;

struct RecordPool {
    unsigned recordSize;
    // Every block, in address order, so the block of a record is found by a binary search.
    RecordBlock* blocks[MAX_RECORD_BLOCKS];
    int blockCount;
    // The blocks with a free slot, linked through the blocks.
    RecordBlock* roomy;
};

// Room for one record of the pool's size, or null when the heap or the pool is out of blocks.
void* TakeRecord(RecordPool& pool);
void GiveBackRecord(RecordPool& pool, void* record);
// Every block goes back to the heap, and every record in it with it: the pool is left empty.
void GiveBackEveryRecord(RecordPool& pool);
