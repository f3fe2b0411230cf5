// One of two game clients run from one installation: for each round it starts the module over the
// shared folder, leaves the list window at a place of its own, and at the release shuts the module
// down, which saves. Usage: racing_saver.exe FOLDER SAVER ROUNDS RACE. Exits with the number of
// rounds in which its save showed the failure box, or 100 when the race was not run to its end.
#include "tests/saver/SaveRace.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/TestHost.h"
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int NOT_RUN = 100;
    if (argc != 5)
        return NOT_RUN;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const std::string folder = argv[1];
    const int saver = std::atoi(argv[2]);
    const int rounds = std::atoi(argv[3]);
    const std::string race = argv[4];
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, RaceEventName(race, "ready", saver).c_str());
    HANDLE saved = OpenEventA(EVENT_MODIFY_STATE, FALSE, RaceEventName(race, "saved", saver).c_str());
    HANDLE release = OpenSemaphoreA(SYNCHRONIZE, FALSE, RaceReleaseName(race).c_str());
    if (!ready || !saved || !release)
        return NOT_RUN;

    int boxes = 0;
    for (int round = 0; round < rounds; ++round) {
        TestHost host;
        host.setup.folderOverride = folder;
        host.Start();
        host.Activate(true);
        ListWindowDriver list(host.GameWindow());
        if (!list.Exists())
            return NOT_RUN;
        const SaverPlace place = PlaceOfSaver(saver, round);
        SetWindowPos(list.Window(), nullptr, place.window.left, place.window.top,
                     place.window.right - place.window.left, place.window.bottom - place.window.top, SWP_NOZORDER);
        SendMessageA(list.List(), LVM_SETCOLUMNWIDTH, 0, place.nameColumn);
        SendMessageA(list.List(), LVM_SETCOLUMNWIDTH, 1, place.coordsColumn);

        SetEvent(ready);
        if (WaitForSingleObject(release, 30000) != WAIT_OBJECT_0)
            return NOT_RUN;
        host.Shutdown();
        if (!host.messageBoxes.empty()) {
            ++boxes;
            std::printf("round %d: the save showed \"%s\"\n", round, host.messageBoxes[0].text.c_str());
        }
        host.Stop();
        SetEvent(saved);
    }
    return boxes;
}
