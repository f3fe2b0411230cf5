// Faults that keep a save from reaching "config.cfg": a read-only file, a file another program
// holds open without sharing, the folder gone, and the last step of the save, the replace,
// refused. Each is made on the real disk, except the refused replace, which answers the
// module's own import. Lift puts everything back as it was.
#pragma once
#include <windows.h>
#include <string>

enum DiskFault { READ_ONLY_FILE, FILE_LOCKED, FOLDER_REMOVED, REPLACE_REFUSED, DISK_FAULT_KINDS };

const char* DiskFaultName(DiskFault fault);

class DiskFaults {
public:
    // The folder ends in a backslash and holds "config.cfg".
    DiskFaults(HMODULE module, const std::string& folder);
    ~DiskFaults();

    void Inject(DiskFault fault);
    void Lift();
    bool Injected() const { return injected; }

private:
    HMODULE module;
    std::string folder;
    bool injected = false;
    DiskFault current = READ_ONLY_FILE;
    HANDLE lock = INVALID_HANDLE_VALUE;
};
