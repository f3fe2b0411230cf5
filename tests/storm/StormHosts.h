// The hosts a storm runs against, what the model expects of each, and how often the re-entrant
// and socket hosts act from inside the module's calls.
#pragma once
#include "tests/support/host/TestHost.h"
#include <cstddef>
#include <string>

namespace storm {

// The host a storm runs against, and what the model expects from it.
struct StormHost {
    const char* name;
    void (*prepare)(HostSetup& setup);
    bool diskFaults;        // saves meet faults on disk at random
    bool decodes;           // events that carry numbers reach the module
    bool sendsText;         // what the module injects reaches the client's stream
    bool reportsActive;     // HostSetActive reaches the host
    bool tellsFolder;       // the module can find "config.cfg"; otherwise every save fails
    bool warnsAtStart;      // the host's version is not known to be 1313 or later
    bool ownedByGameWindow; // the module knows the game window
    bool reentrant = false; // calls out, message boxes and the game window's messages carry nested actions
    bool fullMap = false;   // the map is full, and the open list holds tens of thousands of rows
    // Its sockets speak through window messages: notices come inside its slow sends and inside
    // the system's loops on the module's windows, and it unloads the module when the game
    // connection drops.
    bool socket = false;
};


// How often the re-entrant host answers a call out or a box with an action of its own.
const int NESTED_IN_TEXT_PERCENT = 35;
const int NESTED_IN_SET_ACTIVE_PERCENT = 50;
const int NESTED_IN_BOX_PERCENT = 70;
const int NESTED_IN_FOCUS_PERCENT = 30;  // the game window's activation and focus messages
const int NESTED_IN_PAINT_PERCENT = 10;  // the game window's WM_PAINT
// The socket host: how often a send is slow and takes notices, a step enters one of the system's
// loops on a module window, and a notice shuts the module down inside a loop (and unloads it
// there) or inside a send (and unloads it once the send has returned).
const int SLOW_SEND_PERCENT = 35;
const int LOOP_STEP_PERCENT = 12;
const int UNLOAD_IN_LOOP_PERCENT = 8;
const int SHUTDOWN_IN_SEND_PERCENT = 3;

// A full map: one dream and one delta object on every tile of the 200 by 200 map. The open list
// must keep at least this many rows.
const int MAP_SIDE = 200;
const size_t FULL_LIST_LEAST_ROWS = 30000;
// A list up to this many rows is read whole after every step; a longer one is read whole at its
// first check and every so many steps after (40,000 rows take seconds to read), and in between
// its row count and a sample of its rows are checked.
const size_t WHOLE_LIST_ROWS = 400;
const int WHOLE_LIST_EVERY = 1000;
const int SAMPLED_ROWS = 12;

const StormHost* HostNamed(const std::string& name);

}  // namespace storm
