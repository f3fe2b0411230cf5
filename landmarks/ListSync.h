// What the landmark grids reach of the list window: whether it is open and which kind it shows,
// and the calls that keep its rows in step with the grids while it shows their kind. Nothing
// else of the list is theirs. The grids declare what they need here and the list window
// (windows/) provides it, so that the grids include nothing of the windows.
#pragma once
#include "landmarks/Landmarks.h"
#include <windows.h>

// The list window, or null while there is none; set and cleared by the window itself
// (windows/ListWindow.cpp).
extern HWND listWindow;
// The kind the list shows; read on every report, so it is a variable rather than a call.
extern int listMode;

// listMode as a kind: every mode but the dreams' shows the delta objects.
inline LandmarkKind ShownKind()
{
    return listMode == DREAMS ? DREAMS : DELTA_OBJECTS;
}

void SyncRowAdded(const Landmark* record, LandmarkKind kind);
void SyncRowRemoved(const Landmark* record, LandmarkKind kind);
// The rows anew from the grid of the kind the list shows.
void RefillList();
