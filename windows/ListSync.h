// What the landmark grids reach of the list window: whether it is open, and the calls that keep
// its rows in step with the grids while it shows their kind. Nothing else of the list is theirs.
#pragma once
#include "landmarks/Landmarks.h"
#include <windows.h>

// The list window, or null while there is none; set and cleared by the window itself
// (windows/ListWindow.cpp).
extern HWND listWindow;

void SyncRowAdded(const Landmark* record, LandmarkKind kind);
void SyncRowRemoved(const Landmark* record, LandmarkKind kind);
// The rows anew from the grid of the kind the list shows.
void RefillList();
