// Adding a delta object, the report the server sends by the million, inline where the events are
// dispatched, so that the report most common over a full map costs no call: one on a tile whose
// record nothing but its slot refers to. Every other report goes the whole way, out of line
// (landmarks/LandmarkGrids.cpp).
#pragma once
#include "landmarks/Landmarks.h"
#include "landmarks/ListSync.h"

// The record on a tile that nothing but its slot refers to: it is not the target, and no row
// shows it, for the list window is closed or shows the other kind. A report on such a tile is
// written into that record where it stands. A replacement is a removal and an add only to those
// who could tell the two records apart, and none is there: most reports over a full map are of
// this kind, and they cost no block taken and given back. Null when the tile is free or its
// record is seen.
template <typename Record>
Record* UnseenRecord(Record* (&grid)[GRID_SLOTS], int slot, LandmarkKind kind)
{
    Record* record = grid[slot];
    if (!record || &record->head == target || (listWindow && listMode == kind))
        return nullptr;
    return record;
}

// A delta object reported on a tile whose record is seen, or on a free tile: the new record
// takes the slot, and whoever could tell hears of the replacement.
void StoreNewDeltaObject(unsigned id, unsigned short x, unsigned short y, int slot);

inline void AddDeltaObject(unsigned id, unsigned short x, unsigned short y)
{
    int slot = GridSlot(x, y);
    if (slot < 0)
        return;
    if (DeltaObject* unseen = UnseenRecord(objectGrid, slot, DELTA_OBJECTS)) {
        unseen->id = id;
        return;
    }
    StoreNewDeltaObject(id, x, y, slot);
}
