// The hosts a storm runs against, what the model expects of each, and how often the re-entrant
// and socket hosts act from inside the module's calls.
#include "tests/storm/StormHosts.h"

namespace storm {

namespace {

void SoundHost(HostSetup&) {}

const StormHost STORM_HOSTS[] = {
    {"sound", SoundHost, false, true, true, true, true, false, true},
    {"disk-faults", SoundHost, true, true, true, true, true, false, true},
    {"no-library", [](HostSetup& setup) { setup.supportLibrary = false; },
     false, false, false, false, false, true, false},
    {"no-function-table", [](HostSetup& setup) { setup.supportLibraryPath = "info-only\\QuorvaneModule.dll"; },
     false, false, false, false, false, true, true},
    {"no-host-record", [](HostSetup& setup) { setup.supportLibraryPath = "exports-only\\QuorvaneModule.dll"; },
     false, true, true, true, true, false, false},
    {"no-set-active", [](HostSetup& setup) { setup.emptySlots = {3}; }, false, true, true, false, true, false, true},
    {"no-module-folder", [](HostSetup& setup) { setup.emptySlots = {4}; }, false, true, true, true, false, false, true},
    {"no-decoder", [](HostSetup& setup) { setup.emptySlots = {8}; }, false, false, true, true, true, false, true},
    {"no-client-stream", [](HostSetup& setup) { setup.emptySlots = {9}; }, false, true, false, true, true, false, true},
    {"no-version", [](HostSetup& setup) { setup.emptySlots = {11}; }, false, true, true, true, true, true, true},
    {"no-game-window", [](HostSetup& setup) { setup.gameWindow = false; }, false, true, true, true, true, false, false},
    // Its disk fails saves too, so that the boxes of failed saves come up to carry actions.
    {"reentrant", SoundHost, true, true, true, true, true, false, true, true},
    // The same host on a full map: 40,000 dreams and 40,000 delta objects.
    {"full-map", SoundHost, true, true, true, true, true, false, true, true, true},
    // The re-entrant host whose sockets speak through window messages.
    {"socket", SoundHost, true, true, true, true, true, false, true, true, false, true},
};

}

const StormHost* HostNamed(const std::string& name)
{
    for (const StormHost& host : STORM_HOSTS)
        if (name == host.name)
            return &host;
    return nullptr;
}

}  // namespace storm
