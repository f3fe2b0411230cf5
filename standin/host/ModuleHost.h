// The host's side of the contract with the module: loads the stand-in support library and then
// the module, tells the library the game window and the module's folder, calls the module's
// exports and raises its events with payloads built as the host builds them.
#pragma once
#include <windows.h>
#include <string>

// Both libraries come from libraryFolder; the module is told moduleFolder as its folder, where
// it keeps its settings file. Calls OnLoad, forwards the window's size and allows drawing.
bool LoadModule(const std::string& libraryFolder, const std::string& moduleFolder, HWND gameWindow,
                std::string& problem);
// Calls Shutdown, then unloads the module.
void UnloadModule();
bool ModuleLoaded();

// Whether the module is switched on, as the host sees it: on after Activate(true), off after
// Activate(false) or when the module reports with HostSetActive that it switched itself off.
bool ModuleOn();
void ActivateModule(bool on);
void BeckonModule();

void ReportDream(const std::string& name, unsigned x, unsigned y);
void ReportDreamRemoved(unsigned x, unsigned y);
void ReportDeltaObject(unsigned id, unsigned x, unsigned y);
void ReportPosition(unsigned x, unsigned y, bool secondCode);
void ReportServerLine(const std::string& line);
void ReportDrawing(bool on);
void ForwardSize();
void RaisePaint(HDC dc);
