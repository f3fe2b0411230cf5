// The rows a landmark has in the list window's list view: their texts, their order, and keeping
// them in step with the grids while the window shows that kind (landmarks/ListSync.h).
#pragma once
#include "landmarks/ListSync.h"
#include "landmarks/Landmarks.h"
#include "windows/ListRedraw.h"
#include <windows.h>

// The list view's rows in their order, each as the grid slot of its record, kept beside the list
// view so that finding a row's place costs no message to it: asked for one row at each step of a
// binary search, the list view made a burst cost more the longer the list. A slot fits in 16
// bits, half what a record pointer takes. rowOrderLength is -1 while the order is not known:
// before the list's first refill, once its window is closed, and once the list view disagreed.
// The order's room for every slot of a grid is taken by the refill that orders the rows and
// given back whenever the order is forgotten, so a closed list costs none of it.
extern unsigned short* rowOrder;
extern int rowOrderLength;

// Item text: a dream's name, or a delta object's id as signed decimal.
void FormatItemText(const Landmark* record, LandmarkKind kind, char* text, int size);
// Sub-item 1: "x, y" in decimal.
void FormatCoordsText(const Landmark* record, char* text, int size);
// Inserts the record's row at the given index, with its item data and both texts; returns the
// row's index, or -1 when the list view refused it.
int InsertLandmarkRow(HWND list, const Landmark* record, LandmarkKind kind, int row);

// Two records of the kind in the order of their rows (windows/ListOrder.h): exactly -1, 0 or 1.
int CompareListItems(const Landmark* first, const Landmark* second, LandmarkKind kind);
// The order of the rows: that of CompareListItems, and rows that compare equal in the order of
// their tiles, as a stable sort of the grid leaves them.
int CompareRows(const Landmark* first, const Landmark* second, LandmarkKind kind);
// Puts the slots of the kind's records into rowOrder in the order of their rows; returns how
// many, or -1 when the memory for the order was refused.
int OrderRows(LandmarkKind kind);
void ForgetRowOrder();
// Fills the emptied list view of a rebuild with the rows of the kind's records in their order,
// keeping the order beside it when it finds the memory for it.
void FillRows(ListRebuild& rebuild, LandmarkKind kind);
