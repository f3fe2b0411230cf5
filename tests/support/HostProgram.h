// Runs the stand-in host program as a person does, from its own folder, and keeps what it
// printed, its exit code and a scratch folder for its scripts and its output.
#pragma once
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
