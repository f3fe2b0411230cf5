// Adding, replacing, removing and clearing the landmarks of both grids.
#include "landmarks/Landmarks.h"
#include "landmarks/RecordPool.h"
#include "landmarks/TargetLoss.h"
#include "windows/ListSync.h"
#include <algorithm>
#include <new>

DreamRecord* dreamGrid[GRID_SLOTS];
DeltaObject* objectGrid[GRID_SLOTS];
Landmark* target;

int GridSlot(unsigned short x, unsigned short y)
{
    if (x >= GRID_SIDE || y >= GRID_SIDE)
        return -1;
    return x + GRID_SIDE * y;
}

const Landmark* LandmarkAt(LandmarkKind kind, int slot)
{
    if (kind == DREAMS)
        return dreamGrid[slot] ? &dreamGrid[slot]->head : nullptr;
    return objectGrid[slot] ? &objectGrid[slot]->head : nullptr;
}

namespace {

RecordPool dreamRecords = {sizeof(DreamRecord), {}, 0, nullptr};
RecordPool objectRecords = {sizeof(DeltaObject), {}, 0, nullptr};

RecordPool& PoolOf(const DreamRecord*)
{
    return dreamRecords;
}

RecordPool& PoolOf(const DeltaObject*)
{
    return objectRecords;
}

template <typename Record>
Record* NewRecord()
{
    void* memory = TakeRecord(PoolOf(static_cast<Record*>(nullptr)));
    return memory ? new (memory) Record : nullptr;
}

void CopyDreamName(char* field, const char* name)
{
    int length = 0;
    while (length < DREAM_NAME_SIZE - 1 && name[length] != '\0') {
        field[length] = name[length] == '|' ? ' ' : name[length];
        ++length;
    }
    field[length] = '\0';
}

// Record by record, not block by block: a record already out of its slot, whose removal is
// telling the host of a lost target when the host resets the map, still lies in its block and
// is given back by that removal.
template <typename Record>
void FreeRecords(Record* (&grid)[GRID_SLOTS])
{
    for (Record*& record : grid) {
        if (record)
            GiveBackRecord(PoolOf(record), record);
        record = nullptr;
    }
}

// A record leaves its slot and its row before anything calls out to the host, so whatever the
// host reports from inside that call finds the tile free and the record out of reach. The
// target is dropped first, so the list view's notification for the deleted row finds no target
// left to clear. With the list window closed the rows cost not even a call: reports come by
// the million. True when the record was the target.
template <typename Record>
bool DetachRecord(Record* (&grid)[GRID_SLOTS], int slot, LandmarkKind kind)
{
    Record* record = grid[slot];
    bool wasTarget = &record->head == target;
    if (wasTarget)
        target = nullptr;
    grid[slot] = nullptr;
    if (listWindow)
        SyncRowRemoved(&record->head, kind);
    return wasTarget;
}

// What is left of a removal once the record is out of reach: the host hears of a lost target,
// and the record is freed last.
template <typename Record>
void FinishRemoval(Record* record, bool wasTarget)
{
    if (wasTarget)
        DropLostTarget();
    GiveBackRecord(PoolOf(record), record);
}

// A tile reported again holds the new record before the old one's loss is told: a report
// from inside that call is later news and replaces the new record in turn.
template <typename Record>
void StoreRecord(Record* (&grid)[GRID_SLOTS], int slot, Record* record, LandmarkKind kind)
{
    Record* replaced = grid[slot];
    bool wasTarget = replaced && DetachRecord(grid, slot, kind);
    grid[slot] = record;
    if (listWindow)
        SyncRowAdded(&record->head, kind);
    if (replaced)
        FinishRemoval(replaced, wasTarget);
}

template <typename Record>
void RemoveRecord(Record* (&grid)[GRID_SLOTS], int slot, LandmarkKind kind)
{
    Record* record = grid[slot];
    bool wasTarget = DetachRecord(grid, slot, kind);
    FinishRemoval(record, wasTarget);
}

}

void AddDream(const char* name, unsigned short x, unsigned short y)
{
    int slot = GridSlot(x, y);
    if (name[0] == '\0' || slot < 0)
        return;
    DreamRecord* record = NewRecord<DreamRecord>();
    if (!record)
        return;
    CopyDreamName(record->name, name);
    record->head.x = static_cast<short>(x);
    record->head.y = static_cast<short>(y);
    StoreRecord(dreamGrid, slot, record, DREAMS);
}

void RemoveDream(unsigned short x, unsigned short y)
{
    int slot = GridSlot(x, y);
    if (slot >= 0 && dreamGrid[slot])
        RemoveRecord(dreamGrid, slot, DREAMS);
}

void ClearDreams()
{
    FreeRecords(dreamGrid);
    RefillList();
}

void AddDeltaObject(unsigned id, unsigned short x, unsigned short y)
{
    int slot = GridSlot(x, y);
    if (slot < 0)
        return;
    DeltaObject* record = NewRecord<DeltaObject>();
    if (!record)
        return;
    record->id = id;
    record->head.x = static_cast<short>(x);
    record->head.y = static_cast<short>(y);
    StoreRecord(objectGrid, slot, record, DELTA_OBJECTS);
}

void RemoveDeltaObject(unsigned short x, unsigned short y)
{
    int slot = GridSlot(x, y);
    if (slot >= 0 && objectGrid[slot])
        RemoveRecord(objectGrid, slot, DELTA_OBJECTS);
}

void ClearDeltaObjects()
{
    FreeRecords(objectGrid);
    RefillList();
}

void EmptyLandmarkGrids()
{
    std::fill(dreamGrid, dreamGrid + GRID_SLOTS, nullptr);
    std::fill(objectGrid, objectGrid + GRID_SLOTS, nullptr);
}

void FreeLandmarkGrids()
{
    FreeRecords(dreamGrid);
    FreeRecords(objectGrid);
}
