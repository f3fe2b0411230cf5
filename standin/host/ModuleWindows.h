// The module's two windows as a user meets them: found among the windows that the game window
// owns, and worked through their controls the way clicks and typing work them.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "standin/host/SessionScript.h"

HWND FindListWindow();
HWND FindOptionsDialog();

void ChooseListMode(HWND list, bool deltaObjects);
// The row whose first column reads text, or -1.
int FindRow(HWND list, const std::string& text);
void SelectRow(HWND list, int row);
std::string FlyButtonText(HWND list);
bool FlyButtonEnabled(HWND list);
void PressFlyButton(HWND list);
void CloseWithCloseBox(HWND window);
// What the system does when the list window's fly timer elapses.
void DeliverFlyTicks(HWND list, unsigned count);

// Types each text into its edit; when the dialog lacks one of the edits, types nothing and
// returns false with its id.
bool TypeIntoOptions(HWND dialog, const std::vector<OptionsEntry>& entries, int& missingId);
void PressDialogButton(HWND dialog, int buttonId);
