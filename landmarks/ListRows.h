// The row a landmark has in the list window's list view, and keeping the rows in step with
// the grids while the window shows that kind.
#pragma once
#include <windows.h>
#include "landmarks/Landmarks.h"

// Item text: a dream's name, or a delta object's id as signed decimal.
void FormatItemText(const Landmark* record, LandmarkKind kind, char* text, int size);
// Sub-item 1: "x, y" in decimal.
void FormatCoordsText(const Landmark* record, char* text, int size);
// Inserts the record's row at the given index, with its item data and both texts.
void InsertLandmarkRow(HWND list, const Landmark* record, LandmarkKind kind, int row);

void SyncRowAdded(const Landmark* record, LandmarkKind kind);
void SyncRowRemoved(const Landmark* record, LandmarkKind kind);
