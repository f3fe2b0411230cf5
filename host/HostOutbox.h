// The outbox of what the module tells the host: client texts and the module's word that it has
// switched itself off.
#pragma once
#include <windows.h>

// Words that make one answer (a flight's way home and the notice that follows, the list
// window's way home and its switch-off) are owed together and sent from the outermost release,
// so that nothing the host does meanwhile comes between them.
void HoldHostCalls();
void ReleaseHostCalls();

// True while a camera command is waiting or partly sent.
bool ClientCommandPending();

// The host has switched the module on again: a switch-off it has not heard yet is stale.
void WithdrawSwitchOff();

// Shutdown's last word: everything still waiting, also from inside a call out in which the
// host called Shutdown, goes out now, for after Shutdown nothing calls the host.
void SendEverythingOwed();
