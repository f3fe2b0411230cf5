// Runs the stand-in host program as a person does, from its own folder, and keeps what it
// printed, its exit code and a scratch folder for its scripts and its output.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct HostProgramRun {
    unsigned long exitCode;
    std::string out;
    std::string err;
};

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& Path() const { return path; }   // ends in a backslash
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::string path;
};

// The folder that holds the test programs, the module, the host program and "examples\".
std::string ProgramFolder();
HostProgramRun RunHostProgram(const std::vector<std::string>& arguments, const ScratchFolder& scratch);

// The program left running, for a test that works its windows meanwhile.
class RunningHostProgram {
public:
    RunningHostProgram(const std::vector<std::string>& arguments, const ScratchFolder& scratch);
    ~RunningHostProgram();
    // The program's top-level window of this class, waited for up to a few seconds; null if none.
    HWND WaitForWindow(const char* className) const;
    // A window the given window owns, with this caption, waited for in the same way.
    HWND WaitForOwnedWindow(HWND owner, const char* caption) const;
    // Waits for the program to end, at most a minute.
    HostProgramRun Finish();

private:
    const ScratchFolder& scratch;
    void* process = nullptr;
    unsigned long processId = 0;
};
