// The module keeps the order of the list view's rows beside it, as the grid slots of the rows'
// records. That is derived state, so the tests do not trust it: they read it from the module's
// memory, found through the symbol table of the DLL's file, and hold it against the list view.
#pragma once
#include <windows.h>
#include <vector>

struct KeptRowOrder {
    bool known = false;
    std::vector<int> slots;
};

KeptRowOrder ReadKeptRowOrder(HMODULE module);
// The slots of the records of the list view's rows, from their item data, in row order.
std::vector<int> SlotsOfRows(HWND list);
// Expects the kept order to be known and to name the list view's rows, one by one.
void ExpectRowOrderKept(HMODULE module, HWND list);
