// The host's message loop, which also serves the module's modeless dialogs and the fly timer.
#pragma once

// Handles what is waiting, except timer ticks, so that a replayed session runs the same every
// time: between script lines the fly timer moves nothing.
void PumpWithoutTimers();
// Runs the loop for real time, ticks included.
void RunMessagesFor(unsigned milliseconds);
// Runs the loop until the game window is closed.
void RunUntilQuit();
