// Adding, replacing, removing and clearing the landmarks of both grids.
#include "landmarks/Landmarks.h"
#include "landmarks/ListRows.h"
#include "landmarks/TargetLoss.h"
#include "windows/ListWindow.h"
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

void CopyDreamName(char* field, const char* name)
{
    int length = 0;
    while (length < DREAM_NAME_SIZE - 1 && name[length] != '\0') {
        field[length] = name[length] == '|' ? ' ' : name[length];
        ++length;
    }
    field[length] = '\0';
}

template <typename Record>
void FreeRecords(Record* (&grid)[GRID_SLOTS])
{
    for (Record*& record : grid) {
        delete record;
        record = nullptr;
    }
}

}

void AddDream(const char* name, unsigned short x, unsigned short y)
{
    int slot = GridSlot(x, y);
    if (name[0] == '\0' || slot < 0)
        return;
    DreamRecord* record = new (std::nothrow) DreamRecord;
    if (!record)
        return;
    CopyDreamName(record->name, name);
    record->head.x = static_cast<short>(x);
    record->head.y = static_cast<short>(y);
    if (dreamGrid[slot])
        RemoveDream(x, y);
    dreamGrid[slot] = record;
    SyncRowAdded(&record->head, DREAMS);
}

void RemoveDream(unsigned short x, unsigned short y)
{
    int slot = GridSlot(x, y);
    if (slot < 0 || !dreamGrid[slot])
        return;
    DreamRecord* record = dreamGrid[slot];
    if (&record->head == target)
        DropLostTarget();
    SyncRowRemoved(&record->head, DREAMS);
    delete record;
    dreamGrid[slot] = nullptr;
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
    DeltaObject* record = new (std::nothrow) DeltaObject;
    if (!record)
        return;
    record->id = id;
    record->head.x = static_cast<short>(x);
    record->head.y = static_cast<short>(y);
    if (objectGrid[slot])
        RemoveDeltaObject(x, y);
    objectGrid[slot] = record;
    SyncRowAdded(&record->head, DELTA_OBJECTS);
}

void RemoveDeltaObject(unsigned short x, unsigned short y)
{
    int slot = GridSlot(x, y);
    if (slot < 0 || !objectGrid[slot])
        return;
    DeltaObject* record = objectGrid[slot];
    if (&record->head == target)
        DropLostTarget();
    SyncRowRemoved(&record->head, DELTA_OBJECTS);
    delete record;
    objectGrid[slot] = nullptr;
}

void ClearDeltaObjects()
{
    FreeRecords(objectGrid);
    RefillList();
}

void EmptyLandmarkGrids()
{
    for (DreamRecord*& record : dreamGrid)
        record = nullptr;
    for (DeltaObject*& record : objectGrid)
        record = nullptr;
}

void FreeLandmarkGrids()
{
    FreeRecords(dreamGrid);
    FreeRecords(objectGrid);
}
