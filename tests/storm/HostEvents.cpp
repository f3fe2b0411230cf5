// The host's events as the storm plays them: landmarks, positions, server lines, unknown codes,
// the switches, sizes and drawing, each with what the model expects of it.
#include "tests/storm/Storm.h"

namespace storm {

void Storm::AddDream()
{
    Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
    if (Chance(3)) {
        unsigned char area[DREAM_NAME_AREA_SIZE];
        std::memset(area, 'n', sizeof area);
        lastAction = "dream with no terminator at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
        AddModelDream(tile, std::string(49, 'n'));
        host.SendDreamPayload(area, tile.x, tile.y);
        return;
    }
    std::string name = Name();
    lastAction = "dream \"" + name + "\" at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
    if (!name.empty())
        AddModelDream(tile, StoredName(name));
    host.SendDream(name.c_str(), tile.x, tile.y);
}

void Storm::AddModelDream(Tile tile, const std::string& name)
{
    if (!Takes() || !tile.OnMap())
        return;
    if (model.dreams.count(tile))
        model.RemoveRecord(DREAM, tile);
    model.dreams[tile] = name;
}

void Storm::RemoveDream()
{
    Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
    lastAction = "remove dream at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
    if (Takes() && model.dreams.count(tile))
        model.RemoveRecord(DREAM, tile);
    host.SendDreamRemove(tile.x, tile.y);
}

void Storm::DeltaObject()
{
    Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
    const unsigned ids[] = {0, 0, 1, 2, 3, 77, 0x7FFFFF, 0xFF800000, 0xFFFFFFFF};
    unsigned id = ids[Pick(9)];
    lastAction = "delta object " + std::to_string(id) + " at " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
    if (Takes() && tile.OnMap()) {
        if (model.objects.count(tile))
            model.RemoveRecord(OBJECT, tile);
        if (id != 0)
            model.objects[tile] = id;
    }
    host.SendDeltaObject(id, tile.x, tile.y);
}

// The client's camera follows the player as the host dispatches the report. A module that
// takes the report during a flight brings the camera home; outside a flight, a camera move
// that is still on its way to the client is followed by a move to the player.
void Storm::Position()
{
    Tile tile = {static_cast<int>(Coordinate()), static_cast<int>(Coordinate())};
    lastAction = "position " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
    bool secondCode = Chance(50);
    if (Takes()) {
        model.player = tile;
        if (model.flying) {
            model.StopFlight();
        } else {
            bool pending = model.plansCallOuts && model.insideSend && model.owed.CommandPending();
            model.camera = tile;
            model.cameraKnown = true;
            if (pending) {
                model.PlanMove(false, tile);
                ++counts.returnsBehindACommand;
                lastAction += " (a move to the player follows the one on its way)";
            }
        }
    }
    if (kind.reentrant) {
        Account();
        clientCamera = tile;
        clientCameraInStep = Takes();
    }
    host.SendPosition(tile.x, tile.y, secondCode);
}

// The server's reports that matter most land on the target's own tile: a removal, the same
// landmark reported again, or a landmark of the other kind, which leaves the target alone.
void Storm::HitTarget()
{
    if (!model.hasTarget) {
        ListAction();
        return;
    }
    Tile tile = model.target;
    std::string at = " on the target's tile " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
    bool dream = (model.targetKind == DREAM) != Chance(25);
    int roll = Pick(100);
    if (roll < 40) {
        lastAction = (dream ? "remove dream" : "remove delta object") + at;
        if (Takes() && model.HoldsRecord(dream ? DREAM : OBJECT, tile))
            model.RemoveRecord(dream ? DREAM : OBJECT, tile);
        if (dream)
            host.SendDreamRemove(tile.x, tile.y);
        else
            host.SendDeltaObject(0, tile.x, tile.y);
    } else if (dream) {
        std::string name = model.dreams.count(tile) ? model.dreams[tile] : "again";
        lastAction = "dream \"" + name + "\"" + at;
        AddModelDream(tile, name);
        host.SendDream(name.c_str(), tile.x, tile.y);
    } else {
        unsigned id = model.objects.count(tile) ? model.objects[tile] : 42;
        lastAction = "delta object " + std::to_string(id) + at;
        if (Takes()) {
            if (model.objects.count(tile))
                model.RemoveRecord(OBJECT, tile);
            model.objects[tile] = id;
        }
        host.SendDeltaObject(id, tile.x, tile.y);
    }
}

void Storm::ResetModelMap()
{
    model.flying = false;
    model.dreams.clear();
    model.objects.clear();
    model.hasTarget = false;
}

// On a full map only the host's own steps reset the map, and report it full again at once.
void Storm::ServerLine()
{
    const char* lines[] = {"]cc", "]cc more", "]ccc", "]cC", "]c", "]", "", "x]cc", "]Cc", " ]cc", "]c\xE3", "hello"};
    const char* line = lines[Pick(12)];
    bool resets = std::strncmp(line, "]cc", 3) == 0;
    if (resets && Full() && nesting)
        line = "]cC";
    resets = std::strncmp(line, "]cc", 3) == 0;
    lastAction = std::string("server line \"") + line + "\"";
    if (resets && Takes())
        ResetModelMap();
    host.SendServerLine(line);
    if (resets && Full() && model.Running()) {
        lastAction += ", then the full map again";
        FillMap();
    }
}

// Codes the module does not know, and codes it knows with no payload at all.
void Storm::UnknownEvent()
{
    if (Chance(30)) {
        const unsigned codes[] = {HM_PAINT, HM_SERVER_LINE, HM_POSITION_A, HM_POSITION_B, HM_DELTA_OBJECT,
                                  HM_DREAM_ADD, HM_DREAM_REMOVE};
        unsigned code = codes[Pick(7)];
        lastAction = "event " + std::to_string(code) + " without a payload";
        host.MessagePump(code, nullptr);
        return;
    }
    unsigned char payload[2060] = {};
    const unsigned codes[] = {0, 4, 6, 1041, 1043, 1061, 1108, 1110, 1121, 1140, 1142, 1145, 1155, 1157, 0xFFFFFFFF};
    unsigned code = codes[Pick(15)];
    lastAction = "unknown event " + std::to_string(code);
    host.MessagePump(code, payload);
}

// Only the low byte of Activate's argument says on or off.
void Storm::Switch()
{
    const unsigned onArguments[] = {1, 1, 0x80, 0x101, 0xFFFFFFFF};
    const unsigned offArguments[] = {0, 0, 0x100, 0xFFFFFF00};
    if (Chance(50))
        SwitchOn(onArguments[Pick(5)]);
    else
        SwitchOff(offArguments[Pick(4)]);
}

// A running module opens its list window, unless one is open; it withdraws a switch-off
// the host has not heard yet. The window's own WM_INITDIALOG makes it the list window. A
// list window that was closed is never taken back, even while its destruction waits.
void Storm::SwitchOn(unsigned argument)
{
    lastAction = "activate " + std::to_string(argument);
    bool running = model.Running();
    bool wasOpen = model.listOpen;
    if (running) {
        model.compassActive = true;
        if (model.plansCallOuts && model.owed.WithdrawSwitchOff(model.insideSend))
            lastAction += " (withdraws the switch-off not heard yet)";
    }
    int made = counts.listWindowsMade;
    Busy listBusy(listChanging, "the list window's making");
    // The making is the export's call; the host's loop runs after it.
    if (host.Running())
        reinterpret_cast<void(__stdcall*)(unsigned)>(reinterpret_cast<void*>(GetProcAddress(host.Module(), "Activate")))(argument);
    host.PumpMessages();
    if (running && !wasOpen && counts.listWindowsMade == made)
        ADD_FAILURE() << "Activate(" << argument << ") opened no list window";
}

// A running module closes its list window at once: the tear-down, and everything the host
// hears of it, happen inside the call.
void Storm::SwitchOff(unsigned argument)
{
    lastAction = "deactivate " + std::to_string(argument);
    bool running = model.Running();
    HWND closing = model.listWindow;
    if (running) {
        model.compassActive = false;
        CloseModelList();
    }
    {
        Busy listBusy(listChanging, "the list window's closing");
        host.ActivateRaw(argument);
    }
    if (running)
        ExpectGone(closing, ModuleDialog::LIST, "Activate(" + std::to_string(argument) + ") left the list window");
}

void Storm::Resize()
{
    const int sizes[][2] = {{640, 480}, {320, 240}, {800, 600}, {200, 150}, {0, 0}, {1, 1}, {1000, 700}};
    int pick = Pick(7);
    lastAction = "resize to " + std::to_string(sizes[pick][0]) + " by " + std::to_string(sizes[pick][1]);
    host.Resize(sizes[pick][0], sizes[pick][1]);
}

void Storm::Drawing()
{
    bool on = Chance(70);
    lastAction = on ? "drawing on" : "drawing off";
    if (model.Running())
        model.drawingOn = on;
    host.SendDrawing(on);
}

}  // namespace storm
