// Reads a PE file's export table and import list from its headers.
#pragma once
#include <string>
#include <vector>

struct PeExport {
    unsigned ordinal;
    std::string name;
};

struct PeImage {
    bool valid = false;
    unsigned machine = 0;
    bool isDll = false;
    std::vector<PeExport> exports;
    std::vector<std::string> importedLibraries;
};

PeImage ReadPeImage(const std::string& path);
