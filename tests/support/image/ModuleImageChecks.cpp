#include "tests/support/image/ModuleImageChecks.h"
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <utility>

void ExpectTheFiveEntryPoints(const PeImage& image)
{
    EXPECT_EQ(IMAGE_FILE_MACHINE_I386, image.machine);
    EXPECT_TRUE(image.isDll);
    std::vector<std::pair<unsigned, std::string>> exports;
    for (const PeExport& entry : image.exports)
        exports.push_back({entry.ordinal, entry.name});
    std::sort(exports.begin(), exports.end());
    std::vector<std::pair<unsigned, std::string>> expected = {
        {1, "Activate"}, {2, "Beckon"}, {3, "MessagePump"}, {4, "OnLoad"}, {5, "Shutdown"}};
    EXPECT_EQ(expected, exports);
}

void ExpectOnlySystemImports(const PeImage& image)
{
    const std::vector<std::string> allowed = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"};
    ASSERT_FALSE(image.importedLibraries.empty());
    for (const std::string& library : image.importedLibraries)
        EXPECT_NE(allowed.end(), std::find_if(allowed.begin(), allowed.end(), [&](const std::string& name) {
                      return lstrcmpiA(name.c_str(), library.c_str()) == 0;
                  })) << "imports " << library;
}

void ExpectNoRuntimeMachinery(const PeImage& image)
{
    // CreateMutexA is the module's own: the lock on its settings file.
    const std::vector<std::string> runtimeOnly = {
        "TlsAlloc", "TlsFree", "TlsGetValue", "TlsSetValue", "CreateSemaphoreA", "CreateSemaphoreW",
        "CreateMutexW", "CreateEventA", "CreateEventW", "InitializeCriticalSection",
        "EnterCriticalSection", "LoadLibraryA", "LoadLibraryW", "FreeLibrary", "VirtualProtect",
        "setlocale", "localeconv", "vfprintf", "fwrite", "fputc", "fputs", "_iob", "__iob_func",
        "_initterm", "_amsg_exit", "_lock", "_unlock", "_onexit", "atexit", "abort", "_exit", "exit"};
    ASSERT_FALSE(image.importedFunctions.empty());
    for (const std::string& function : image.importedFunctions)
        EXPECT_EQ(runtimeOnly.end(), std::find(runtimeOnly.begin(), runtimeOnly.end(), function))
            << "imports " << function;
}
