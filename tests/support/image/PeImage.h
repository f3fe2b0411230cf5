// Reads a PE file's export table, import list and the size of its symbol table from its headers.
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
    unsigned symbolCount = 0;   // entries of the COFF symbol table, which stripping removes
    std::vector<PeExport> exports;
    std::vector<std::string> importedLibraries;
    std::vector<std::string> importedFunctions;   // by name, ordinals left out
};

PeImage ReadPeImage(const std::string& path);
