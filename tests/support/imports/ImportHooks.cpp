#include "tests/support/imports/ImportHooks.h"
#include <algorithm>
#include <vector>

namespace {

struct Hook {
    ImportLayer layer;
    void* function;
    void* next;
};

// One import of one module: its slot in the table, the system's function the loader wrote
// there, and the hooks on it, outermost first.
struct HookedImport {
    HMODULE module;
    void** slot;
    void* system;
    std::vector<Hook> hooks;
};

std::vector<HookedImport> hookedImports;

void** FindImportSlot(HMODULE module, const char* library, const char* function)
{
    BYTE* base = reinterpret_cast<BYTE*>(module);
    IMAGE_DOS_HEADER* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    IMAGE_NT_HEADERS* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    IMAGE_DATA_DIRECTORY directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return nullptr;
    IMAGE_IMPORT_DESCRIPTOR* descriptor =
        reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; descriptor->Name; ++descriptor) {
        if (_stricmp(reinterpret_cast<char*>(base + descriptor->Name), library) != 0)
            continue;
        IMAGE_THUNK_DATA* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk));
        IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            IMAGE_IMPORT_BY_NAME* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

void WriteSlot(void** slot, void* function)
{
    DWORD oldProtection;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection);
    *slot = function;
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
}

// From the system outward, and the slot last, so that a call never meets a hook whose next
// function is not yet written.
void Link(HookedImport& import)
{
    for (size_t i = import.hooks.size(); i-- > 0;) {
        void* next = i + 1 < import.hooks.size() ? import.hooks[i + 1].function : import.system;
        if (import.hooks[i].next)
            std::memcpy(import.hooks[i].next, &next, sizeof next);
    }
    WriteSlot(import.slot, import.hooks.empty() ? import.system : import.hooks.front().function);
}

HookedImport* Find(HMODULE module, void** slot)
{
    for (HookedImport& import : hookedImports)
        if (import.module == module && import.slot == slot)
            return &import;
    return nullptr;
}

void TakeOff(HookedImport& import, void* hook)
{
    import.hooks.erase(std::remove_if(import.hooks.begin(), import.hooks.end(),
                                      [&](const Hook& on) { return on.function == hook; }),
                       import.hooks.end());
}

}

bool HookImportAddress(HMODULE module, const char* library, const char* function, ImportLayer layer,
                       void* hook, void* next)
{
    void** slot = FindImportSlot(module, library, function);
    if (!slot)
        return false;
    HookedImport* import = Find(module, slot);
    if (!import) {
        hookedImports.push_back({module, slot, *slot, {}});
        import = &hookedImports.back();
    }
    TakeOff(*import, hook);
    auto place = std::find_if(import->hooks.begin(), import->hooks.end(),
                              [&](const Hook& on) { return on.layer <= layer; });
    import->hooks.insert(place, {layer, hook, next});
    Link(*import);
    return true;
}

// A module whose hooks were forgotten may be gone: its image is not read.
void UnhookImportAddress(HMODULE module, const char* library, const char* function, void* hook)
{
    if (std::none_of(hookedImports.begin(), hookedImports.end(),
                     [&](const HookedImport& import) { return import.module == module; }))
        return;
    void** slot = FindImportSlot(module, library, function);
    HookedImport* import = slot ? Find(module, slot) : nullptr;
    if (!import)
        return;
    TakeOff(*import, hook);
    Link(*import);
}

void ForgetImportHooks(HMODULE module)
{
    for (HookedImport& import : hookedImports)
        if (import.module == module) {
            import.hooks.clear();
            Link(import);
        }
    hookedImports.erase(std::remove_if(hookedImports.begin(), hookedImports.end(),
                                       [&](const HookedImport& import) { return import.module == module; }),
                        hookedImports.end());
}
