// The one owner of a loaded module's import table in the tests: every piece that watches,
// answers or refuses the module's system calls (message boxes, timers, GDI objects, the heap,
// the files of a save) puts its hook on an import here, and this file alone writes the table.
// The hooks on one import form a chain in a fixed order, whoever put them there first. The
// module's call meets the outermost hook first; a hook that passes the call on reaches the next
// one in, and the last one the system:
//
//   module -> REFUSAL hooks -> RECORDER hooks -> STAND_IN hooks -> the system
//
// so a refused call reaches no recorder, as it reaches no system, and a recorder notes what a
// stand-in answers as it would the system. Within one layer the hook put on last stands
// outermost. The test host forgets a module's hooks when it unloads it.
#pragma once
#include <windows.h>
#include <cstring>

enum class ImportLayer {
    // Answers in the system's place and passes nothing on: the host's message box, the timers
    // a test delivers itself, a suite's answer of its own.
    STAND_IN,
    // Notes the call and passes it on: the GDI recorder, the allocation counter, a suite's watch
    // of one function.
    RECORDER,
    // May refuse the call, as a system short of resources would, and passes on the ones it lets
    // through: failure injection, the refused replace of a save, a suite's own refusals.
    REFUSAL,
};

// Puts a hook on one import of the module at its layer; when the hook passes calls on, next is
// where the chain writes the function it passes them to, kept up to date as hooks come and go.
// The same hook put on again moves to the outside of its layer. False when the module does not
// import the function.
bool HookImportAddress(HMODULE module, const char* library, const char* function, ImportLayer layer,
                       void* hook, void* next);
// Takes a hook off again; the hooks around it close up.
void UnhookImportAddress(HMODULE module, const char* library, const char* function, void* hook);
// The module is about to be unloaded: its table and its hooks are forgotten with it.
void ForgetImportHooks(HMODULE module);

// The same for a hook of the import's own type, and its next function of that type.
template <typename Function>
bool HookImport(HMODULE module, const char* library, const char* function, ImportLayer layer, Function hook,
                Function* next = nullptr)
{
    static_assert(sizeof(Function) == sizeof(void*), "a hook is a plain function");
    void* address;
    std::memcpy(&address, &hook, sizeof address);
    return HookImportAddress(module, library, function, layer, address, next);
}

template <typename Function>
void UnhookImport(HMODULE module, const char* library, const char* function, Function hook)
{
    void* address;
    std::memcpy(&address, &hook, sizeof address);
    UnhookImportAddress(module, library, function, address);
}
