// Adding, replacing, removing and clearing the landmarks of both grids.
#include "landmarks/Landmarks.h"
#include "landmarks/DeltaObjectReports.h"
#include "landmarks/RecordPool.h"
#include "landmarks/TargetLoss.h"
#include "landmarks/ListSync.h"
#include <algorithm>
#include <new>

DreamRecord* dreamGrid[GRID_SLOTS];
DeltaObject* objectGrid[GRID_SLOTS];
Landmark* target;

const Landmark* LandmarkAt(LandmarkKind kind, int slot)
{
    if (kind == DREAMS)
        return dreamGrid[slot] ? &dreamGrid[slot]->head : nullptr;
    return objectGrid[slot] ? &objectGrid[slot]->head : nullptr;
}

namespace {

template <typename Record>
int OccupiedSlotsOf(Record* const (&grid)[GRID_SLOTS], unsigned short* slots)
{
    int count = 0;
    for (int slot = 0; slot < GRID_SLOTS; ++slot)
        if (grid[slot])
            slots[count++] = static_cast<unsigned short>(slot);
    return count;
}

}

int OccupiedSlots(LandmarkKind kind, unsigned short* slots)
{
    return kind == DREAMS ? OccupiedSlotsOf(dreamGrid, slots) : OccupiedSlotsOf(objectGrid, slots);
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

// The records of each kind taken from their pool that stand in no slot: a new record on its way
// into its slot, or an old one on its way out while the list view and the host hear of it. The
// list view's notices and the host's calls may reset the map, or shut the module down, before
// such a record has reached its slot or gone back to its pool.
int dreamsInPassage;
int objectsInPassage;

int& InPassage(const DreamRecord*)
{
    return dreamsInPassage;
}

int& InPassage(const DeltaObject*)
{
    return objectsInPassage;
}

template <typename Record>
Record* NewRecord()
{
    void* memory = TakeRecord(PoolOf(static_cast<Record*>(nullptr)));
    if (!memory)
        return nullptr;
    ++InPassage(static_cast<Record*>(nullptr));
    return new (memory) Record;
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

// With every record of the kind in its slot, the slots are forgotten and the blocks freed at once,
// as many frees as blocks. A record in passage still lies in its block, and the add or the removal
// under way comes back to it: then the records go back one by one, and that record's block stays.
template <typename Record>
void FreeRecords(Record* (&grid)[GRID_SLOTS])
{
    RecordPool& pool = PoolOf(static_cast<Record*>(nullptr));
    if (InPassage(static_cast<Record*>(nullptr)) == 0) {
        std::fill(grid, grid + GRID_SLOTS, nullptr);
        GiveBackEveryRecord(pool);
        return;
    }
    for (Record*& record : grid) {
        if (record)
            GiveBackRecord(pool, record);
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
    ++InPassage(record);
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
    --InPassage(record);
}

// A tile reported again holds the new record before the old one's loss is told: a report
// from inside that call is later news and replaces the new record in turn.
template <typename Record>
void StoreRecord(Record* (&grid)[GRID_SLOTS], int slot, Record* record, LandmarkKind kind)
{
    Record* replaced = grid[slot];
    bool wasTarget = replaced && DetachRecord(grid, slot, kind);
    grid[slot] = record;
    --InPassage(record);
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
    if (DreamRecord* unseen = UnseenRecord(dreamGrid, slot, DREAMS)) {
        CopyDreamName(unseen->name, name);
        return;
    }
    DreamRecord* record = NewRecord<DreamRecord>();
    if (!record)
        return;
    CopyDreamName(record->name, name);
    record->head.x = static_cast<short>(x);
    record->head.y = static_cast<short>(y);
    StoreRecord(dreamGrid, slot, record, DREAMS);
}

namespace {

// Emptying a grid changes the list's rows only while the list shows that kind.
void RefillIfShown(LandmarkKind kind)
{
    if (ShownKind() == kind)
        RefillList();
}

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
    RefillIfShown(DREAMS);
}

void StoreNewDeltaObject(unsigned id, unsigned short x, unsigned short y, int slot)
{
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
    RefillIfShown(DELTA_OBJECTS);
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
