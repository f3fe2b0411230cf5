// The storm suite: the fixed seeds the normal run plays, and the one seed a replay names on the
// command line; the storm's parts are in tests/storm/.
//
// Seeded storms: thousands of random host events and user actions against the loaded module,
// with what a user and the host can see checked after every step against a model of what was
// reported: the list, the compass drawn on a canvas, the camera lines, the options dialog, the
// message boxes, the settings file, the fly timer and the GDI objects. The test answers the
// module's timers and delivers every tick itself, so a seed plays the same way each time.
// Storms run against a sound host, one whose disk fails saves at random, hosts that get their
// side of the contract wrong, and a re-entrant host that answers the module's calls out, its
// message boxes and the game window's own messages with events, user actions, Shutdown and
// OnLoad of its own, on small maps and on a full one; and a socket host, the re-entrant host
// whose notices come inside its slow sends and inside the system's loops on the module's
// windows, and which unloads the module when its connection drops and loads it again later.
// After the last step, and after every Shutdown on the way, the module must give back every
// heap block and GDI object it took and leave no window or timer behind, and after an unload no
// window may run code of the freed image. A failing run prints its seed; replay it alone, printing
// every step with --trace, with
//   storm_tests.exe --seed=N --steps=M [--host=NAME] [--trace]
#include "tests/storm/RunStorm.h"
#include "tests/storm/StepRecord.h"
#include "tests/storm/StormHosts.h"
#include "tests/support/host/StartingThreads.h"
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

unsigned commandLineSeed;
int commandLineSteps;
bool seedGiven;
std::string commandLineHost = "sound";

const int SOUND_STEPS = 800;
const int FAULT_STEPS = 500;
const int MISTAKE_STEPS = 150;
const int REENTRANT_STEPS = 600;
const int FULL_MAP_STEPS = 100;
const int SOCKET_STEPS = 600;

struct FixedStorm {
    const char* host;
    unsigned seed;
    int steps;
};

std::ostream& operator<<(std::ostream& out, const FixedStorm& storm)
{
    return out << storm.host << " seed " << storm.seed;
}

}

class StormTest : public testing::TestWithParam<FixedStorm> {};

TEST_P(StormTest, WhatTheUserAndTheHostSeeFollowsWhatWasReported)
{
    if (seedGiven)
        GTEST_SKIP() << "a replay runs only the seed from the command line";
    storm::RunStorm(*storm::HostNamed(GetParam().host), GetParam().seed, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(SoundHost, StormTest,
                         testing::Values(FixedStorm{"sound", 1, SOUND_STEPS}, FixedStorm{"sound", 2, SOUND_STEPS},
                                         FixedStorm{"sound", 20261222, SOUND_STEPS}));

INSTANTIATE_TEST_SUITE_P(FaultsOnDisk, StormTest,
                         testing::Values(FixedStorm{"disk-faults", 4, FAULT_STEPS}, FixedStorm{"disk-faults", 5, FAULT_STEPS}));

// A host that comes back into the module from inside its calls out and message boxes.
INSTANTIATE_TEST_SUITE_P(ReentrantHost, StormTest,
                         testing::Values(FixedStorm{"reentrant", 15, REENTRANT_STEPS},
                                         FixedStorm{"reentrant", 16, REENTRANT_STEPS},
                                         FixedStorm{"reentrant", 17, REENTRANT_STEPS}));

// A host whose sockets speak through window messages: notices inside its slow sends and inside
// the system's loops on the module's windows, unloads and reloads.
INSTANTIATE_TEST_SUITE_P(SocketHost, StormTest, testing::Values(FixedStorm{"socket", 19, SOCKET_STEPS}));

// The same host on a full map, the open list holding 40,000 rows.
INSTANTIATE_TEST_SUITE_P(FullMap, StormTest, testing::Values(FixedStorm{"full-map", 18, FULL_MAP_STEPS}));

// Each host mistake in turn; the module must neither crash nor call through what is missing.
INSTANTIATE_TEST_SUITE_P(HostMistakes, StormTest,
                         testing::Values(FixedStorm{"no-library", 6, MISTAKE_STEPS}, FixedStorm{"no-function-table", 7, MISTAKE_STEPS},
                                         FixedStorm{"no-host-record", 8, MISTAKE_STEPS}, FixedStorm{"no-set-active", 9, MISTAKE_STEPS},
                                         FixedStorm{"no-module-folder", 10, MISTAKE_STEPS}, FixedStorm{"no-decoder", 11, MISTAKE_STEPS},
                                         FixedStorm{"no-client-stream", 12, MISTAKE_STEPS}, FixedStorm{"no-version", 13, MISTAKE_STEPS},
                                         FixedStorm{"no-game-window", 14, MISTAKE_STEPS}));

TEST(StormReplay, TheSeedFromTheCommandLine)
{
    if (!seedGiven)
        GTEST_SKIP() << "no --seed given";
    const storm::StormHost* kind = storm::HostNamed(commandLineHost);
    ASSERT_TRUE(kind) << "no storm host is named " << commandLineHost;
    storm::RunStorm(*kind, commandLineSeed, commandLineSteps);
}

int main(int argc, char** argv)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    AddVectoredExceptionHandler(1, storm::ReportCrash);
    commandLineSteps = 5000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seed=", 7) == 0) {
            commandLineSeed = static_cast<unsigned>(std::stoul(argv[i] + 7));
            seedGiven = true;
        } else if (std::strncmp(argv[i], "--steps=", 8) == 0) {
            commandLineSteps = std::stoi(argv[i] + 8);
        } else if (std::strncmp(argv[i], "--host=", 7) == 0) {
            commandLineHost = argv[i] + 7;
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            storm::traceSteps = true;
        }
    }
    const int result = RUN_ALL_TESTS();
    WaitForStartingThreads();
    return result;
}
