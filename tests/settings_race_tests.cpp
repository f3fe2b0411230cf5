// Two game clients run from one installation and shut down at the same moment: two processes
// load the module over one folder and are released together, round after round, to save their
// settings at once. Whichever saves last, the file ends as one of the two saves whole; neither
// shows the failure box, and no temporary file is left.
#include "tests/saver/SaveRace.h"
#include "tests/support/host/HostProgram.h"
#include "tests/support/host/KnownSettings.h"
#include "tests/support/host/TestHost.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

// Races two child processes through saves into one scratch folder and checks the folder after each
// round. Per round, the parent waits for both "ready" events, releases both children through one
// semaphore, waits for both "saved" events, and only then reads the file. The round number ties
// the sides together: it selects the bytes expected from each saver, so the children are given the
// same round count on their command line.
const int ROUNDS = 300;
const DWORD PATIENCE_MS = 30000;

// Starts from the default bytes and overwrites only the window at offset 4 and the two column
// widths at 20 and 24, so a file mixing both saves matches neither expected string.
std::string FileOfSaver(int saver, int round)
{
    SaverPlace place = PlaceOfSaver(saver, round);
    std::string file = DEFAULTS;
    std::memcpy(&file[4], &place.window, sizeof place.window);
    std::memcpy(&file[20], &place.nameColumn, 4);
    std::memcpy(&file[24], &place.coordsColumn, 4);
    return file;
}

class Saver {
public:
    Saver(const std::string& folder, int saver, const std::string& race)
    {
        // The folder ends in a backslash, doubled before the closing quote so as not to escape it.
        std::string commandLine = "\"" + ProgramFolder() + "racing_saver.exe\" \"" + folder + "\\\" " +
                                  std::to_string(saver) + " " + std::to_string(ROUNDS) + " " + race;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started = {};
        // CreateProcessA takes a writable command line, hence the pointer into the string's own
        // buffer.
        if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
            CloseHandle(started.hThread);
            process = started.hProcess;
        }
    }
    // Also runs when an assertion leaves the test early, with the child perhaps still waiting for
    // a release; after the timeout it is terminated so that it does not linger.
    ~Saver()
    {
        if (!process)
            return;
        if (WaitForSingleObject(process, PATIENCE_MS) != WAIT_OBJECT_0)
            TerminateProcess(process, 1);
        CloseHandle(process);
    }
    bool Started() const { return process != nullptr; }
    // Needs a started process. A child still running after the wait yields STILL_ACTIVE (259),
    // which fails the comparison with 0.
    DWORD ExitCode() const
    {
        WaitForSingleObject(process, PATIENCE_MS);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        return code;
    }

private:
    HANDLE process = nullptr;
};

}

TEST(SaveRaceTest, TwoClientsShuttingDownAtOnceLeaveOneOfTheirFilesWhole)
{
    ScratchFolder folder;
    // The process id keeps the names of simultaneous test runs apart.
    const std::string race = std::to_string(GetCurrentProcessId());
    HANDLE ready[SAVERS];
    HANDLE saved[SAVERS];
    for (int saver = 0; saver < SAVERS; ++saver) {
        // Auto-reset events: a successful wait clears them, so each round needs fresh signals.
        ready[saver] = CreateEventA(nullptr, FALSE, FALSE, RaceEventName(race, "ready", saver).c_str());
        saved[saver] = CreateEventA(nullptr, FALSE, FALSE, RaceEventName(race, "saved", saver).c_str());
    }
    HANDLE release = CreateSemaphoreA(nullptr, 0, SAVERS, RaceReleaseName(race).c_str());
    {
        Saver first(folder.Path(), 0, race);
        Saver second(folder.Path(), 1, race);
        ASSERT_TRUE(first.Started() && second.Started()) << "racing_saver.exe did not start";

        int mixed = 0;
        int lastSaverWon[SAVERS] = {};
        for (int round = 0; round < ROUNDS; ++round) {
            ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(SAVERS, ready, TRUE, PATIENCE_MS)) << "round " << round;
            ReleaseSemaphore(release, SAVERS, nullptr);
            ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(SAVERS, saved, TRUE, PATIENCE_MS)) << "round " << round;

            std::string file = ReadFileBytes(folder.Path() + "config.cfg");
            bool whole = false;
            for (int saver = 0; saver < SAVERS; ++saver)
                if (file == FileOfSaver(saver, round)) {
                    whole = true;
                    ++lastSaverWon[saver];
                }
            // Counts each mixed round but describes only the first five: eight would give five
            // messages here and a final count of 8.
            if (!whole && ++mixed <= 5)
                ADD_FAILURE() << "round " << round << ": the file is neither saver's, " << file.size() << " bytes";
            EXPECT_EQ(std::vector<std::string>({"config.cfg"}), FilesIn(folder.Path())) << "round " << round;
        }
        EXPECT_EQ(0, mixed) << "rounds whose file was neither saver's";
        EXPECT_EQ(0u, first.ExitCode()) << "rounds in which the first saver showed the box";
        EXPECT_EQ(0u, second.ExitCode()) << "rounds in which the second saver showed the box";
        std::printf("the first saver's file was left in %d rounds, the second's in %d\n", lastSaverWon[0],
                    lastSaverWon[1]);
    }
    for (int saver = 0; saver < SAVERS; ++saver) {
        CloseHandle(ready[saver]);
        CloseHandle(saved[saver]);
    }
    CloseHandle(release);
}
