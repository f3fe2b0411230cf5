// Measures the paths a player feels, each against a floor measured side by side in the same
// process on the same display, and prints the ratios with their goals.
#include "bench/BenchTimer.h"
#include "tests/support/HeapUse.h"
#include "tests/support/Canvas.h"
#include "tests/support/ListWindowDriver.h"
#include "tests/support/TestHost.h"
#include "standin/library/StandIn.h"
#include "standin/library/StandInEvents.h"
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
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
};

std::vector<Result> results;
int runs = 5;

std::string DreamName(int index)
{
    char name[32];
    // Spread over the alphabet so inserts land all over the list, not only at its end.
    snprintf(name, sizeof name, "%c%c dream %d", 'a' + (index * 7) % 26, 'a' + (index * 13) % 26, index);
    return name;
}

void FillDreams(TestHost& host, int count)
{
    for (int i = 0; i < count; ++i)
        host.SendDream(DreamName(i).c_str(), i % 200, i / 200);
}

void FillDeltaObjects(TestHost& host, int count)
{
    for (int i = 0; i < count; ++i)
        host.SendDeltaObject(1000 + (i * 7919) % 40000, i % 200, i / 200);
}

void BurstIntoTheOpenList()
{
    std::unique_ptr<TestHost> host;
    double burst = BestOf(runs,
        [&] { host.reset(); host.reset(new TestHost); host->Start(); host->Activate(true); },
        [&] { FillDreams(*host, 1000); host->PumpMessages(); UpdateWindow(ListWindowDriver(host->GameWindow()).List()); });
    double refill = BestOf(runs,
        [&] { host.reset(); host.reset(new TestHost); host->Start(); FillDreams(*host, 1000); },
        [&] { host->Activate(true); UpdateWindow(ListWindowDriver(host->GameWindow()).List()); });
    host.reset();
    results.push_back({"burst into the open list", burst, refill, 5.0, "ms", "1,000 adds vs opening over 1,000"});
}

void BigRefill()
{
    std::unique_ptr<TestHost> host;
    auto prepare = [&](bool hidden) {
        host.reset();
        host.reset(new TestHost);
        host->Start();
        FillDeltaObjects(*host, 10000);
        host->Activate(true);
        if (hidden)
            ShowWindow(ListWindowDriver(host->GameWindow()).Window(), SW_HIDE);
        host->PumpMessages();
    };
    auto work = [&] {
        ListWindowDriver list(host->GameWindow());
        list.ChooseMode(1);
        host->PumpMessages();
        UpdateWindow(list.List());
    };
    double visible = BestOf(runs, [&] { prepare(false); }, work);
    double hidden = BestOf(runs, [&] { prepare(true); }, work);
    host.reset();
    results.push_back({"big refill", visible, hidden, 2.0, "ms", "10,000 rows, visible vs hidden"});
}

void Dispatch()
{
    const int events = 1000000;
    std::unique_ptr<TestHost> host(new TestHost);
    host->Start();
    std::vector<unsigned char> payloads(events / 100 * 9);
    auto encode = [&](unsigned value, unsigned char* at) {
        at[0] = static_cast<unsigned char>(value);
        at[1] = static_cast<unsigned char>(value >> 8);
        at[2] = static_cast<unsigned char>(value >> 16);
    };
    const int distinct = static_cast<int>(payloads.size() / 9);
    for (int i = 0; i < distinct; ++i) {
        encode(1 + i % 5000, &payloads[i * 9]);
        encode(i % 200, &payloads[i * 9 + 3]);
        encode((i / 200) % 200, &payloads[i * 9 + 6]);
    }
    // Called the way the host calls it, without the test host's checks in between.
    typedef int(__stdcall * Pump)(unsigned, const void*, unsigned, unsigned, unsigned char*);
    Pump pump = reinterpret_cast<Pump>(reinterpret_cast<void*>(GetProcAddress(host->Module(), "MessagePump")));
    unsigned char handled = 0;
    double module = BestOf(runs, [] {}, [&] {
        for (int i = 0; i < events; ++i)
            pump(HM_DELTA_OBJECT, &payloads[(i % distinct) * 9], 0, 0, &handled);
    });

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
    // Called through volatile pointers so the compiler cannot drop the allocation pair.
    void* (*volatile allocate)(size_t) = malloc;
    void (*volatile release)(void*) = free;
    double floor = BestOf(runs, [] {}, [&] {
        for (int i = 0; i < events; ++i) {
            const unsigned char* payload = &payloads[(i % distinct) * 9];
            Record* record = static_cast<Record*>(allocate(sizeof(Record)));
            record->id = decode(payload);
            record->x = static_cast<short>(decode(payload + 3));
            record->y = static_cast<short>(decode(payload + 6));
            release(record);
        }
    });
    host.reset();
    results.push_back({"dispatch", module, floor, 1.5, "ms", "1,000,000 delta object adds, list closed"});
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
    const int paints = 10000;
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
    double module = BestOf(runs, [] {}, [&] {
        for (int i = 0; i < paints; ++i)
            pump(HM_PAINT, canvas.Dc(), 0, 0, &handled);
    });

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
    double floor = BestOf(runs, [] {}, [&] {
        for (int i = 0; i < paints; ++i)
            DrawCompassFloor(canvas.Dc(), ringBorder, ring, needleBorder, needle, big, small);
    });
    Canvas source(640, 480);
    double blit = BestOf(runs, [] {}, [&] {
        for (int i = 0; i < paints; ++i)
            BitBlt(canvas.Dc(), 0, 0, 640, 480, source.Dc(), 0, 0, SRCCOPY);
    });
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(big), static_cast<HGDIOBJ>(small), static_cast<HGDIOBJ>(ringBorder),
                           static_cast<HGDIOBJ>(ring), static_cast<HGDIOBJ>(needleBorder), static_cast<HGDIOBJ>(needle)})
        DeleteObject(object);
    char note[96];
    snprintf(note, sizeof note, "10,000 paints at 640x480; %.1fx a 640x480 BitBlt", module / blit);
    results.push_back({"the compass paint", module, floor, 1.2, "ms", note});
}

INT_PTR CALLBACK IgnoreEverything(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

void MapReset()
{
    std::unique_ptr<TestHost> host;
    double module = BestOf(runs,
        [&] {
            host.reset();
            host.reset(new TestHost);
            host->Start();
            FillDreams(*host, 40000);
            FillDeltaObjects(*host, 40000);
            host->Activate(true);
            host->PumpMessages();
        },
        [&] { host->SendServerLine("]cc"); host->PumpMessages(); UpdateWindow(ListWindowDriver(host->GameWindow()).List()); });
    host.reset();

    HMODULE templates = LoadLibraryA("Tandrel.dll");
    HWND dialog = nullptr;
    std::vector<void*> records;
    double floor = BestOf(runs,
        [&] {
            if (dialog)
                DestroyWindow(dialog);
            dialog = CreateDialogParamA(templates, MAKEINTRESOURCEA(101), nullptr, IgnoreEverything, 0);
            ShowWindow(dialog, SW_SHOWNORMAL);
            HWND list = GetDlgItem(dialog, 1003);
            SetWindowPos(dialog, nullptr, 125, 125, 225, 425, SWP_NOZORDER);
            SetWindowPos(list, nullptr, 10, 40, 200, 300, SWP_NOZORDER);
            LVCOLUMNA column = {};
            column.mask = LVCF_WIDTH;
            column.cx = 100;
            SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
            SendMessageA(list, WM_SETREDRAW, FALSE, 0);
            for (int i = 0; i < 40000; ++i) {
                std::string name = DreamName(i);
                LVITEMA item = {};
                item.mask = LVIF_TEXT;
                item.iItem = i;
                item.pszText = &name[0];
                SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            }
            SendMessageA(list, WM_SETREDRAW, TRUE, 0);
            UpdateWindow(list);
            records.clear();
            for (int i = 0; i < 40000; ++i)
                records.push_back(new char[54]);
            for (int i = 0; i < 40000; ++i)
                records.push_back(new char[8]);
        },
        [&] {
            HWND list = GetDlgItem(dialog, 1003);
            SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
            for (void* record : records)
                delete[] static_cast<char*>(record);
            UpdateWindow(list);
        });
    DestroyWindow(dialog);
    FreeLibrary(templates);
    results.push_back({"map reset", module, floor, 1.5, "ms", "both grids full, list open on 40,000 dreams"});
}

void Memory()
{
    TestHost host;
    host.Start();
    SIZE_T before = HeapBytesInUse();
    FillDreams(host, 40000);
    FillDeltaObjects(host, 40000);
    SIZE_T after = HeapBytesInUse();
    const double dreamRecord = 4 + 50;
    const double deltaObject = 4 + 4;
    const double grids = 2 * 40000 * sizeof(void*);
    double floor = 40000 * dreamRecord + 40000 * deltaObject + grids;
    // The grids live in the module's image, not on a heap, so the heap holds only the records.
    double used = static_cast<double>(after - before) + grids;
    results.push_back({"memory", used / 1024.0, floor / 1024.0, 2.0, "KiB", "both grids full"});
}

void Print(const char* csvPath)
{
    printf("%-26s %12s %12s %8s %6s  %s\n", "case", "measured", "floor", "ratio", "goal", "met");
    FILE* csv = fopen(csvPath, "w");
    if (csv)
        fprintf(csv, "case,measured,floor,unit,ratio,goal,met,note\n");
    for (const Result& r : results) {
        double ratio = r.measured / r.floor;
        bool met = ratio <= r.goal;
        printf("%-26s %9.1f %-3s %9.1f %-3s %7.2fx %5.1fx  %s  (%s)\n", r.name.c_str(), r.measured, r.unit.c_str(),
               r.floor, r.unit.c_str(), ratio, r.goal, met ? "yes" : "NO", r.note.c_str());
        if (csv)
            fprintf(csv, "%s,%.3f,%.3f,%s,%.3f,%.1f,%s,%s\n", r.name.c_str(), r.measured, r.floor, r.unit.c_str(),
                    ratio, r.goal, met ? "yes" : "no", r.note.c_str());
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
    fprintf(stderr, "burst...\n");
    BurstIntoTheOpenList();
    fprintf(stderr, "refill...\n");
    BigRefill();
    fprintf(stderr, "compass paint...\n");
    CompassPaint();
    fprintf(stderr, "dispatch...\n");
    Dispatch();
    fprintf(stderr, "map reset...\n");
    MapReset();
    fprintf(stderr, "memory...\n");
    Memory();
    Print(csvPath);
    return 0;
}
