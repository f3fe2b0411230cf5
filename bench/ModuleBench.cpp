// Measures the paths a player feels, each against a floor measured side by side in the same
// process on the same display, and prints the ratios with their goals; then the same cases at
// three sizes, to show whether the cost grows as the work does.
#include "bench/BenchTimer.h"
#include "tests/support/host/HeapUse.h"
#include "tests/support/pixels/Canvas.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/TestHost.h"
#include "standin/library/StandIn.h"
#include "standin/library/StandInEvents.h"
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Result {
    std::string name;
    double measured;
    double floor;
    double goal;
    std::string unit;
    std::string note;
    // The floor this case was measured against before, printed beside the floor it has now; 0
    // for none.
    double oldFloor = 0;
};

struct Growth {
    std::string name;
    int size;
    double measured;
    double floor;
    std::string unit = "ms";
    double oldFloor = 0;
};

std::vector<Result> results;
std::vector<Growth> growth;
int runs = 5;

const int SIDE = 200;
const int TILES = SIDE * SIDE;
// The sizes of the module's two records: a tile head with a 50-byte name, and with an id.
const size_t DREAM_RECORD_SIZE = 4 + 50;
const size_t DELTA_OBJECT_SIZE = 4 + 4;
// The list window's rectangle and column widths when no settings file says otherwise.
const RECT LIST_WINDOW_RECT = {125, 125, 350, 550};
const int NAME_COLUMN_WIDTH = 105;
const int COORDS_COLUMN_WIDTH = 75;
// An event code the host does not send and the module ignores.
const unsigned IGNORED_EVENT = 7777;

// Every tile once, in the order the benchmark reports landmarks: shuffled with a fixed seed, as
// a server reports them all over the map rather than row by row.
const std::vector<int>& ReportOrder()
{
    static std::vector<int> order;
    if (order.empty()) {
        for (int tile = 0; tile < TILES; ++tile)
            order.push_back(tile);
        unsigned seed = 20240601;
        for (int i = TILES - 1; i > 0; --i) {
            seed = seed * 1664525u + 1013904223u;
            std::swap(order[i], order[(seed >> 8) % static_cast<unsigned>(i + 1)]);
        }
    }
    return order;
}

std::string DreamName(int index)
{
    char name[32];
    // Spread over the alphabet so inserts land all over the list, not only at its end.
    snprintf(name, sizeof name, "%c%c dream %d", 'a' + (index * 7) % 26, 'a' + (index * 13) % 26, index);
    return name;
}

unsigned DeltaObjectId(int index)
{
    return 1000 + (index * 7919) % 40000;
}

void FillDreams(TestHost& host, int count)
{
    for (int i = 0; i < count; ++i) {
        int tile = ReportOrder()[i];
        host.SendDream(DreamName(i).c_str(), tile % SIDE, tile / SIDE);
    }
}

void FillDeltaObjects(TestHost& host, int count)
{
    for (int i = 0; i < count; ++i) {
        int tile = ReportOrder()[i];
        host.SendDeltaObject(DeltaObjectId(i), tile % SIDE, tile / SIDE);
    }
}

HWND ListOf(TestHost& host)
{
    return ListWindowDriver(host.GameWindow()).List();
}

// The list is in the order of the dream names with only A to Z folded to lower case.
bool NameOrdersFirst(const std::string& first, const std::string& second)
{
    auto fold = [](unsigned char byte) { return (byte >= 'A' && byte <= 'Z') ? byte - 'A' + 'a' : byte; };
    return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(),
                                        [&](char a, char b) { return fold(a) < fold(b); });
}

void Burst(int count, bool main)
{
    std::unique_ptr<TestHost> host;
    HWND list = nullptr;
    Timed burst = {
        [&] { host.reset(); host.reset(new TestHost); host->Start(); host->Activate(true); list = ListOf(*host); },
        [&] { FillDreams(*host, count); host->PumpMessages(); UpdateWindow(list); }};
    // The floor: the same rows put in by opening the window over the filled grid, which inserts
    // them all and sorts once; a burst cannot show its rows with less. The list view's insert
    // itself costs more as the list grows (a burst of 1,000 sorted inserts averages about 3.5 us
    // an insert, one of 40,000 about 12 us), and the floor, inserting at the top, pays that too.
    // The module finds each new row's place in the order it keeps beside the list view, without
    // a message to it, so what it pays beyond the floor should not grow with the list.
    Timed refill = {
        [&] { host.reset(); host.reset(new TestHost); host->Start(); FillDreams(*host, count); },
        [&] { host->Activate(true); UpdateWindow(ListOf(*host)); }};
    std::pair<double, double> timed = BestOfByTurns(runs, burst, refill);
    host.reset();
    growth.push_back({"burst", count, timed.first, timed.second});
    if (main)
        results.push_back({"burst into the open list", timed.first, timed.second, 1.2, "ms", "1,000 adds vs opening over 1,000"});
}

void BigRefill(int count, bool main)
{
    std::unique_ptr<TestHost> host;
    HWND window = nullptr;
    HWND list = nullptr;
    auto prepare = [&](bool hidden) {
        host.reset();
        host.reset(new TestHost);
        host->Start();
        FillDeltaObjects(*host, count);
        host->Activate(true);
        window = ListWindowDriver(host->GameWindow()).Window();
        list = GetDlgItem(window, 1003);
        if (hidden)
            ShowWindow(list, SW_HIDE);
        host->PumpMessages();
        UpdateWindow(window);
    };
    auto work = [&] {
        SendMessageA(GetDlgItem(window, 1000), CB_SETCURSEL, 1, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(1000, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, 1000)));
        host->PumpMessages();
        UpdateWindow(list);
    };
    Timed visible = {[&] { prepare(false); }, work};
    // The floor: the same switch with the list view hidden, where it paints nothing, and then its
    // showing and its first paint. A list view's first paint after its rows changed costs about
    // 19 ms more than a plain repaint, whatever the number of rows past a screenful: that is the
    // update of its vertical scroll bar, and a list that shows new rows cannot escape it, only
    // defer it, as a hidden list does until it is shown. So the least a visible list can pay is
    // the rebuild plus that first paint; a floor of the hidden switch alone, which the module was
    // measured against before, left the first paint out.
    Timed hidden = {[&] { prepare(true); }, [&] {
        work();
        ShowWindow(list, SW_SHOWNA);
        UpdateWindow(list);
    }};
    std::pair<double, double> timed = BestOfByTurns(runs, visible, hidden);
    host.reset();
    growth.push_back({"big refill", count, timed.first, timed.second});
    if (main)
        results.push_back({"big refill", timed.first, timed.second, 1.1, "ms", "10,000 rows, visible vs hidden and then shown"});
}

void Dispatch(int events, bool main)
{
    std::unique_ptr<TestHost> host(new TestHost);
    host->Start();
    // One report for every tile of the map, so that the longer runs report on a full map and
    // most reports replace the record on their tile, as a server's do.
    const int distinct = TILES;
    std::vector<unsigned char> payloads(distinct * 9);
    auto encode = [&](unsigned value, unsigned char* at) {
        at[0] = static_cast<unsigned char>(value);
        at[1] = static_cast<unsigned char>(value >> 8);
        at[2] = static_cast<unsigned char>(value >> 16);
    };
    for (int i = 0; i < distinct; ++i) {
        encode(1 + i % 5000, &payloads[i * 9]);
        encode(i % SIDE, &payloads[i * 9 + 3]);
        encode(i / SIDE, &payloads[i * 9 + 6]);
    }
    const unsigned char* first = payloads.data();
    const unsigned char* last = first + payloads.size();
    // Each loop walks the payloads round and round, so that the walk costs both sides a
    // pointer's step rather than a division an event.
    auto next = [&](const unsigned char*& payload) {
        payload += 9;
        if (payload == last)
            payload = first;
    };
    // Called the way the host calls it, without the test host's checks in between.
    typedef int(__stdcall * Pump)(unsigned, const void*, unsigned, unsigned, unsigned char*);
    Pump pump = reinterpret_cast<Pump>(reinterpret_cast<void*>(GetProcAddress(host->Module(), "MessagePump")));
    unsigned char handled = 0;
    Timed module = {[] {}, [&] {
        const unsigned char* payload = first;
        for (int i = 0; i < events; ++i, next(payload))
            pump(HM_DELTA_OBJECT, payload, 0, 0, &handled);
    }};

    struct Exports {
        void* slots[64];
    } exports;
    typedef void(__stdcall * Fill)(void*);
    Fill fill = reinterpret_cast<Fill>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("QuorvaneModule.dll"), "FillQuorExports")));
    fill(&exports);
    typedef unsigned(__stdcall * Decode)(const void*);
    Decode decode = reinterpret_cast<Decode>(exports.slots[8]);
    struct Record {
        short x, y;
        unsigned id;
    };
    // The floor: every event must be decoded and its tile tested against the map, and a report
    // must leave its record in the tile's slot, or empty the slot for an id of 0. The records
    // stand in slots made once, as records kept in blocks do, so no event pays the heap. Written
    // through a pointer the compiler cannot see through, so that it cannot drop the writes.
    std::vector<Record> slotStore(TILES);
    Record* volatile slotsAt = slotStore.data();
    Timed floor = {[] {}, [&] {
        Record* slots = slotsAt;
        const unsigned char* payload = first;
        for (int i = 0; i < events; ++i, next(payload)) {
            unsigned id = decode(payload);
            unsigned x = decode(payload + 3) & 0xFFFF;
            unsigned y = decode(payload + 6) & 0xFFFF;
            if (x >= SIDE || y >= SIDE)
                continue;
            Record& record = slots[x + SIDE * y];
            record.id = id;
            if (id != 0) {
                record.x = static_cast<short>(x);
                record.y = static_cast<short>(y);
            }
        }
    }};
    // Called through volatile pointers so the compiler cannot drop the allocation pair.
    void* (*volatile allocate)(size_t) = malloc;
    void (*volatile release)(void*) = free;
    // The floor before: every event decoded, and a heap block made and freed for each, as a
    // record of its own would be.
    Timed blockPerEvent = {[] {}, [&] {
        const unsigned char* payload = first;
        for (int i = 0; i < events; ++i, next(payload)) {
            Record* record = static_cast<Record*>(allocate(sizeof(Record)));
            record->id = decode(payload);
            record->x = static_cast<short>(decode(payload + 3));
            record->y = static_cast<short>(decode(payload + 6));
            release(record);
        }
    }};
    // Not a floor, but what the note says beside it: the call of the export itself, which every
    // event pays before the module can tell what it is, measured with an event it ignores.
    Timed ignored = {[] {}, [&] {
        const unsigned char* payload = first;
        for (int i = 0; i < events; ++i, next(payload))
            pump(IGNORED_EVENT, payload, 0, 0, &handled);
    }};
    std::vector<double> timed = BestOfByTurns(runs, {module, floor, blockPerEvent, ignored});
    host.reset();
    growth.push_back({"dispatch", events, timed[0], timed[1], "ms", timed[2]});
    if (main) {
        char note[160];
        snprintf(note, sizeof note,
                 "1,000,000 delta object reports over 40,000 tiles, list closed; an event %.2f ns, its floor %.2f ns, "
                 "an ignored event %.2f ns",
                 timed[0] * 1e6 / events, timed[1] * 1e6 / events, timed[3] * 1e6 / events);
        results.push_back({"dispatch", timed[0], timed[1], 1.5, "ms", note, timed[2]});
    }
}

// The drawing a compass paint cannot avoid: the same selections, ellipses, texts, saves and
// restores, with objects made once.
void DrawCompassFloor(HDC dc, HPEN ringBorder, HPEN ring, HPEN needleBorder, HBRUSH needle, HFONT big, HFONT small)
{
    char text[32];
    HGDIOBJ pen = SelectObject(dc, ringBorder);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 360, 70, 460, 170);
    SelectObject(dc, ring);
    Ellipse(dc, 360, 70, 460, 170);
    SelectObject(dc, needleBorder);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 449, 117, 469, 137);
    SelectObject(dc, pen);
    SelectObject(dc, needle);
    Ellipse(dc, 449, 117, 469, 137);
    int length = snprintf(text, sizeof text, "%d", 2);
    HGDIOBJ font = SelectObject(dc, big);
    UINT align = GetTextAlign(dc);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    int mode = GetBkMode(dc);
    SetBkMode(dc, TRANSPARENT);
    COLORREF colour = GetTextColor(dc);
    SetTextColor(dc, RGB(0, 0, 0));
    ExtTextOutA(dc, 407, 98, 0, nullptr, text, length, nullptr);
    SetTextColor(dc, RGB(255, 0, 0));
    ExtTextOutA(dc, 410, 95, 0, nullptr, text, length, nullptr);
    length = snprintf(text, sizeof text, "You:    %hu , %hu", 10, 10);
    SelectObject(dc, small);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetTextColor(dc, RGB(0, 0, 0));
    ExtTextOutA(dc, 186, 219, 0, nullptr, text, length, nullptr);
    SetTextColor(dc, RGB(0, 255, 0));
    ExtTextOutA(dc, 188, 217, 0, nullptr, text, length, nullptr);
    length = snprintf(text, sizeof text, "Them: %hu , %hu", 11, 10);
    SelectObject(dc, small);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetTextColor(dc, RGB(0, 0, 0));
    ExtTextOutA(dc, 186, 240, 0, nullptr, text, length, nullptr);
    SetTextColor(dc, RGB(0, 255, 0));
    ExtTextOutA(dc, 188, 238, 0, nullptr, text, length, nullptr);
    SelectObject(dc, font);
    SetTextAlign(dc, align);
    SetBkMode(dc, mode);
    SetTextColor(dc, colour);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
}

void CompassPaint()
{
    const int paints = 2000;
    TestHost host;
    host.Start();
    host.SendPosition(10, 10);
    host.SendDream("Goal", 11, 10);
    host.Activate(true);
    ListWindowDriver(host.GameWindow()).SelectRow("Goal");
    host.SendDrawing(true);
    host.PumpMessages();
    Canvas canvas(640, 480);
    typedef int(__stdcall * Pump)(unsigned, const void*, unsigned, unsigned, unsigned char*);
    Pump pump = reinterpret_cast<Pump>(reinterpret_cast<void*>(GetProcAddress(host.Module(), "MessagePump")));
    unsigned char handled = 0;
    Timed module = {[] {}, [&] {
        for (int i = 0; i < paints; ++i)
            pump(HM_PAINT, canvas.Dc(), 0, 0, &handled);
    }};

    LOGFONTA face = {};
    lstrcpyA(face.lfFaceName, "Arial");
    face.lfWeight = FW_BOLD;
    face.lfHeight = 50;
    face.lfWidth = 18;
    HFONT big = CreateFontIndirectA(&face);
    face.lfHeight = 20;
    face.lfWidth = 9;
    HFONT small = CreateFontIndirectA(&face);
    HPEN ringBorder = CreatePen(PS_SOLID, 5, RGB(0, 75, 0));
    HPEN ring = CreatePen(PS_SOLID, 3, RGB(0, 203, 0));
    HPEN needleBorder = CreatePen(PS_SOLID, 2, RGB(0, 125, 148));
    HBRUSH needle = CreateSolidBrush(RGB(0, 216, 255));
    Timed floor = {[] {}, [&] {
        for (int i = 0; i < paints; ++i)
            DrawCompassFloor(canvas.Dc(), ringBorder, ring, needleBorder, needle, big, small);
    }};
    std::pair<double, double> timed = BestOfByTurns(runs, module, floor);
    Canvas source(640, 480);
    double blit = BestOf(runs, [] {}, [&] {
        for (int i = 0; i < paints; ++i)
            BitBlt(canvas.Dc(), 0, 0, 640, 480, source.Dc(), 0, 0, SRCCOPY);
    });
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(big), static_cast<HGDIOBJ>(small), static_cast<HGDIOBJ>(ringBorder),
                           static_cast<HGDIOBJ>(ring), static_cast<HGDIOBJ>(needleBorder), static_cast<HGDIOBJ>(needle)})
        DeleteObject(object);
    char note[96];
    snprintf(note, sizeof note, "2,000 paints at 640x480; %.1fx a 640x480 BitBlt", timed.first / blit);
    results.push_back({"the compass paint", timed.first, timed.second, 1.05, "ms", note});
}

// The list window's procedure at its least: nothing but the answer that spares the list view a
// notice per row when all its rows go at once.
INT_PTR CALLBACK AnswerOnlyDeleteAll(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_DELETEALLITEMS) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    return FALSE;
}

void InsertColumn(HWND list, int index, int width, const char* text)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<char*>(text);
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

// What the map reset must do at the least, whoever writes it. The list shows what the module's
// shows: the list window's own template, placed and laid out as the module places it, with both
// columns and the dreams' rows in their sorted order. The records were made one by one in the
// order the server reported them, so they lie on the heap in that order. Then every row must go,
// every record must be freed (from the grids, which are walked by tile), and the emptied list
// must show once. One LVM_DELETEALLITEMS is the cheapest way to empty a list view, and it is
// cheapest for a list whose rows went in last row first, each at the top (40,000 rows empty in
// well under half the time of the same rows appended in order), and whose parent answers its
// LVN_DELETEALLITEMS so that no notice per row is sent. A parent that handles nothing pays for
// a notice a row. The records stand in blocks of many, as a pool keeps them, and the reset
// forgets every slot and frees the blocks. The emptied list view loses its scroll bars, and the
// system paints a visible window's changed frame at once and again with the paint that follows,
// so the list view is hidden while its rows go, without a repaint of what lies beneath it, and
// painted once as it shows again. In the floor before, each record was a heap block of its own,
// freed one by one, and the list view was emptied where it stood.
class MapResetFloor {
public:
    explicit MapResetFloor(bool inBlocks)
        : templates(LoadLibraryA("Tandrel.dll")), inBlocks(inBlocks), dreams(TILES), objects(TILES)
    {
    }
    ~MapResetFloor()
    {
        Close();
        FreeLibrary(templates);
    }

    void Prepare(int count)
    {
        Close();
        for (int i = 0; i < count; ++i)
            dreams[ReportOrder()[i]] = NewRecord(i, DREAM_RECORD_SIZE);
        for (int i = 0; i < count; ++i)
            objects[ReportOrder()[i]] = NewRecord(i, DELTA_OBJECT_SIZE);

        dialog = CreateDialogParamA(templates, MAKEINTRESOURCEA(101), nullptr, AnswerOnlyDeleteAll, 0);
        list = GetDlgItem(dialog, 1003);
        const RECT& place = LIST_WINDOW_RECT;
        SetWindowPos(dialog, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER);
        RECT client;
        GetClientRect(dialog, &client);
        SetWindowPos(list, nullptr, 10, 40, client.right - 20, client.bottom - 80, SWP_NOZORDER);
        InsertColumn(list, 0, NAME_COLUMN_WIDTH, "Name/ID");
        InsertColumn(list, 1, COORDS_COLUMN_WIDTH, "Coords");
        ShowWindow(dialog, SW_SHOWNORMAL);

        std::vector<int> rows(count);
        for (int i = 0; i < count; ++i)
            rows[i] = i;
        std::sort(rows.begin(), rows.end(), [](int a, int b) { return NameOrdersFirst(DreamName(a), DreamName(b)); });
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        for (int row = count - 1; row >= 0; --row) {
            int tile = ReportOrder()[rows[row]];
            std::string name = DreamName(rows[row]);
            char coords[16];
            snprintf(coords, sizeof coords, "%d, %d", tile % SIDE, tile / SIDE);
            LVITEMA item = {};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.pszText = &name[0];
            item.lParam = reinterpret_cast<LPARAM>(dreams[tile]);
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            item.mask = LVIF_TEXT;
            item.iSubItem = 1;
            item.pszText = coords;
            SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(dialog);
    }

    void Reset()
    {
        const UINT still = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        if (inBlocks)
            SetWindowPos(list, nullptr, 0, 0, 0, 0, still | SWP_HIDEWINDOW | SWP_NOREDRAW);
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        if (inBlocks) {
            std::fill(dreams.begin(), dreams.end(), nullptr);
            std::fill(objects.begin(), objects.end(), nullptr);
            for (char* block : blocks)
                delete[] block;
            blocks.clear();
            SetWindowPos(list, nullptr, 0, 0, 0, 0, still | SWP_SHOWWINDOW);
        } else {
            for (char*& record : dreams) {
                delete[] record;
                record = nullptr;
            }
            for (char*& record : objects) {
                delete[] record;
                record = nullptr;
            }
        }
        UpdateWindow(list);
    }

private:
    // As many records to a block as the module's pool keeps.
    static const int RECORDS_PER_BLOCK = 128;

    // The index-th record of a kind, in the order the server reported them.
    char* NewRecord(int index, size_t size)
    {
        if (!inBlocks)
            return new char[size];
        if (index % RECORDS_PER_BLOCK == 0)
            blocks.push_back(new char[RECORDS_PER_BLOCK * size]);
        return blocks.back() + (index % RECORDS_PER_BLOCK) * size;
    }

    void Close()
    {
        if (dialog)
            DestroyWindow(dialog);
        dialog = nullptr;
    }

    HMODULE templates;
    bool inBlocks;
    HWND dialog = nullptr;
    HWND list = nullptr;
    std::vector<char*> dreams;
    std::vector<char*> objects;
    std::vector<char*> blocks;
};

void MapReset(int count, bool main)
{
    std::unique_ptr<TestHost> host;
    std::unique_ptr<MapResetFloor> floor;
    HWND list = nullptr;
    // Each side's prepare ends the others, so that none runs beside another's list, and a
    // floor's hold on the module's file never keeps the module loaded from one host to the next.
    Timed module = {
        [&] {
            floor.reset();
            host.reset();
            host.reset(new TestHost);
            host->Start();
            FillDreams(*host, count);
            FillDeltaObjects(*host, count);
            host->Activate(true);
            list = ListOf(*host);
            UpdateWindow(list);
        },
        [&] { host->SendServerLine("]cc"); host->PumpMessages(); UpdateWindow(list); }};
    auto floorOf = [&](bool inBlocks) -> Timed {
        return {[&, inBlocks] {
                    host.reset();
                    floor.reset();
                    floor.reset(new MapResetFloor(inBlocks));
                    floor->Prepare(count);
                },
                [&] { floor->Reset(); }};
    };
    std::vector<double> timed = BestOfByTurns(runs, {module, floorOf(true), floorOf(false)});
    host.reset();
    floor.reset();
    growth.push_back({"map reset", count, timed[0], timed[1], "ms", timed[2]});
    if (main)
        results.push_back({"map reset", timed[0], timed[1], 1.1, "ms", "both grids full, list open on 40,000 dreams",
                           timed[2]});
}

// The bytes of the module's image that hold its state: its initialised and its zeroed data. The
// grids are there, and whatever else the module keeps beside its records for the life of the
// module is there too, such as the row order kept beside the list view.
double ModuleDataBytes(HMODULE module)
{
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const IMAGE_NT_HEADERS32* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS32*>(reinterpret_cast<const char*>(module) + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    double bytes = 0;
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        std::string name(reinterpret_cast<const char*>(section->Name), strnlen(reinterpret_cast<const char*>(section->Name), 8));
        if (name == ".data" || name == ".bss")
            bytes += section->Misc.VirtualSize;
    }
    return bytes;
}

void Memory(int count, bool main)
{
    TestHost host;
    host.Start();
    // The benchmark's own order of the tiles is made on its first use; made here, it would count.
    ReportOrder();
    SIZE_T before = HeapBytesInUse();
    FillDreams(host, count);
    FillDeltaObjects(host, count);
    SIZE_T after = HeapBytesInUse();
    // The floor: the records' own bytes, and the two grids of 40,000 pointers that any design
    // indexing by tile needs.
    const double grids = 2 * TILES * sizeof(void*);
    double floor = count * DREAM_RECORD_SIZE + count * DELTA_OBJECT_SIZE + grids;
    // Measured: what the module's heap blocks grew by, and its image's data, the grids included.
    double used = static_cast<double>(after - before) + ModuleDataBytes(host.Module());
    growth.push_back({"memory", count, used / 1024.0, floor / 1024.0, "KiB"});
    if (main)
        results.push_back({"memory", used / 1024.0, floor / 1024.0, 1.05, "KiB", "both grids full"});
}

// The floor a case was measured against before, and the ratio against it, or blanks.
std::string OldFloorText(double measured, double oldFloor, const std::string& unit)
{
    char text[64] = "";
    if (oldFloor > 0)
        snprintf(text, sizeof text, "%10.3f %-3s %7.2fx", oldFloor, unit.c_str(), measured / oldFloor);
    return text;
}

void Print(const char* csvPath)
{
    FILE* csv = fopen(csvPath, "w");
    if (csv)
        fprintf(csv, "table,case,size,measured,floor,unit,ratio,goal,met,old floor,old ratio,note\n");
    printf("%-26s %14s %14s %8s %6s %4s %14s %8s\n", "case", "measured", "floor", "ratio", "goal", "met",
           "old floor", "ratio");
    for (const Result& r : results) {
        double ratio = r.measured / r.floor;
        bool met = ratio <= r.goal;
        printf("%-26s %10.3f %-3s %10.3f %-3s %7.2fx %5.2fx %4s %-24s (%s)\n", r.name.c_str(), r.measured,
               r.unit.c_str(), r.floor, r.unit.c_str(), ratio, r.goal, met ? "yes" : "NO",
               OldFloorText(r.measured, r.oldFloor, r.unit).c_str(), r.note.c_str());
        if (csv) {
            fprintf(csv, "goals,%s,,%.3f,%.3f,%s,%.3f,%.2f,%s,", r.name.c_str(), r.measured, r.floor, r.unit.c_str(),
                    ratio, r.goal, met ? "yes" : "no");
            if (r.oldFloor > 0)
                fprintf(csv, "%.3f,%.3f", r.oldFloor, r.measured / r.oldFloor);
            else
                fprintf(csv, ",");
            fprintf(csv, ",\"%s\"\n", r.note.c_str());
        }
    }
    printf("\n%-26s %10s %14s %14s %8s %14s %8s\n", "growth", "size", "measured", "floor", "ratio", "old floor",
           "ratio");
    for (const Growth& g : growth) {
        printf("%-26s %10d %10.3f %-3s %10.3f %-3s %7.2fx %s\n", g.name.c_str(), g.size, g.measured, g.unit.c_str(),
               g.floor, g.unit.c_str(), g.measured / g.floor, OldFloorText(g.measured, g.oldFloor, g.unit).c_str());
        if (csv) {
            fprintf(csv, "growth,%s,%d,%.3f,%.3f,%s,%.3f,,,", g.name.c_str(), g.size, g.measured, g.floor,
                    g.unit.c_str(), g.measured / g.floor);
            if (g.oldFloor > 0)
                fprintf(csv, "%.3f,%.3f", g.oldFloor, g.measured / g.oldFloor);
            else
                fprintf(csv, ",");
            fprintf(csv, ",\n");
        }
    }
    if (csv)
        fclose(csv);
}

}

int main(int argc, char** argv)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const char* csvPath = argc > 1 ? argv[1] : "bench.csv";
    if (argc > 2)
        runs = atoi(argv[2]);
    // A third argument names one case to run alone, for profiling it.
    std::string only = argc > 3 ? argv[3] : "";
    auto wanted = [&](const char* name) { return only.empty() || only == name; };
    if (wanted("burst")) {
        fprintf(stderr, "burst...\n");
        for (int count : {1000, 10000, 40000})
            Burst(count, count == 1000);
    }
    if (wanted("refill")) {
        fprintf(stderr, "refill...\n");
        for (int count : {1000, 10000, 40000})
            BigRefill(count, count == 10000);
    }
    if (wanted("paint")) {
        fprintf(stderr, "compass paint...\n");
        CompassPaint();
    }
    if (wanted("dispatch")) {
        fprintf(stderr, "dispatch...\n");
        for (int events : {10000, 100000, 1000000})
            Dispatch(events, events == 1000000);
    }
    if (wanted("reset")) {
        fprintf(stderr, "map reset...\n");
        for (int count : {1000, 10000, 40000})
            MapReset(count, count == 40000);
    }
    if (wanted("memory")) {
        fprintf(stderr, "memory...\n");
        for (int count : {1000, 10000, 40000})
            Memory(count, count == 40000);
    }
    Print(csvPath);
    return 0;
}
