/*
 * Swaps one entry in a loaded module's import address table and hands back the pointer it held.
 * The lookup follows the PE headers in memory from the import directory to the library's
 * descriptor and on to the function's slot, and the swap then writes to that slot. Passing the
 * returned pointer back in as the replacement undoes the change.
 */
#include "tests/support/ImportPatch.h"
#include <cstring>

namespace {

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
        // Names and slots run in parallel, but the loader overwrites the slots with addresses, so
        // names come from OriginalFirstThunk when there is one.
        IMAGE_THUNK_DATA* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk));
        IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            IMAGE_IMPORT_BY_NAME* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

}

void* PatchImport(HMODULE module, const char* library, const char* function, void* replacement)
{
    void** slot = FindImportSlot(module, library, function);
    if (!slot)
        return nullptr;
    DWORD oldProtection;
    // The slot's page may be read-only, so it is made writable just for the swap.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection);
    void* original = *slot;
    *slot = replacement;
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
    return original;
}
