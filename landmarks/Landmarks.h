// The dreams and delta objects the server has reported on the current map, one grid each
// with a slot per tile, and the landmark the user has picked as the target.
#pragma once

const int GRID_SIDE = 200;
const int GRID_SLOTS = GRID_SIDE * GRID_SIDE;
const int DREAM_NAME_SIZE = 50;

// The head both records begin with, so a pointer to either serves as a Landmark pointer.
struct Landmark {
    short x;
    short y;
};

struct DreamRecord {
    Landmark head;
    char name[DREAM_NAME_SIZE];
};

struct DeltaObject {
    Landmark head;
    unsigned id;
};

// The kinds of landmark, numbered as the list window's modes.
enum LandmarkKind { DREAMS = 0, DELTA_OBJECTS = 1 };

extern DreamRecord* dreamGrid[GRID_SLOTS];
extern DeltaObject* objectGrid[GRID_SLOTS];
extern Landmark* target;

// The slot of a tile, or -1 when the tile, read as unsigned 16-bit numbers, lies off the grid.
inline int GridSlot(unsigned short x, unsigned short y)
{
    if (x >= GRID_SIDE || y >= GRID_SIDE)
        return -1;
    return x + GRID_SIDE * y;
}

// The record of that kind stored in a slot, or null.
const Landmark* LandmarkAt(LandmarkKind kind, int slot);
// Writes the slots that hold a record of the kind, in slot order, to slots (room for GRID_SLOTS);
// returns how many.
int OccupiedSlots(LandmarkKind kind, unsigned short* slots);

// The name is read up to its NUL or its 49th character, whichever comes first.
void AddDream(const char* name, unsigned short x, unsigned short y);
void RemoveDream(unsigned short x, unsigned short y);
void ClearDreams();
// AddDeltaObject is in landmarks/DeltaObjectReports.h.
void RemoveDeltaObject(unsigned short x, unsigned short y);
void ClearDeltaObjects();

void EmptyLandmarkGrids();
void FreeLandmarkGrids();
