/*
 * Compares two accounts of the same order: an array in the module's memory, found by adding symbol
 * addresses from its file to its load base, and the list view's rows, turned into slot numbers
 * through their item data. ExpectRowOrderKept reads both and reports a difference as a test
 * failure.
 */
#include "tests/support/KeptRowOrder.h"
#include "tests/support/PeImage.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Laid over the start of the record a row's item data points to, so it must match that record's
// first two shorts.
struct Head {
    short x;
    short y;
};

// Where the order lies in a loaded module: its file's symbols, read once per file.
struct Addresses {
    std::string path;
    unsigned order = 0;
    unsigned length = 0;
};

const Addresses& AddressesIn(HMODULE module)
{
    // Shared by later calls; asking about another module's file overwrites what an earlier
    // returned reference shows.
    static Addresses found;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, sizeof path);
    if (found.path != path) {
        found.path = path;
        found.order = SymbolAddress(path, "_rowOrder");
        found.length = SymbolAddress(path, "_rowOrderLength");
    }
    return found;
}

}

KeptRowOrder ReadKeptRowOrder(HMODULE module)
{
    KeptRowOrder kept;
    const Addresses& at = AddressesIn(module);
    if (!at.order || !at.length) {
        ADD_FAILURE() << "no rowOrder or rowOrderLength in the symbols of " << at.path;
        return kept;
    }
    const unsigned char* base = reinterpret_cast<const unsigned char*>(module);
    int length = *reinterpret_cast<const int*>(base + at.length);
    // A negative length means the order is not known, and the loop below then adds nothing; zero
    // is a known, empty order.
    kept.known = length >= 0;
    const unsigned short* order = reinterpret_cast<const unsigned short*>(base + at.order);
    for (int row = 0; row < length; ++row)
        kept.slots.push_back(order[row]);
    return kept;
}

std::vector<int> SlotsOfRows(HWND list)
{
    std::vector<int> slots;
    int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        const Head* head = reinterpret_cast<const Head*>(item.lParam);
        // The grid is 200 slots wide: x 5 and y 3 give 5 + 200 * 3 = 605.
        slots.push_back(head->x + 200 * head->y);
    }
    return slots;
}

void ExpectRowOrderKept(HMODULE module, HWND list)
{
    KeptRowOrder kept = ReadKeptRowOrder(module);
    EXPECT_TRUE(kept.known) << "the row order kept beside the list view was forgotten";
    EXPECT_EQ(SlotsOfRows(list), kept.slots) << "the kept row order differs from the list view's rows";
}
