#include "tests/support/image/PeImage.h"
#include "tests/support/host/TestHost.h"
#include <windows.h>
#include <cstddef>
#include <cstring>

namespace {

struct FileImage {
    std::string bytes;
    const IMAGE_NT_HEADERS32* nt = nullptr;

    template <typename T>
    const T* At(size_t offset) const
    {
        if (offset + sizeof(T) > bytes.size())
            return nullptr;
        return reinterpret_cast<const T*>(bytes.data() + offset);
    }

    // Maps a relative virtual address to its offset in the file.
    size_t OffsetOf(DWORD rva) const
    {
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
        for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            DWORD size = section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size)
                return rva - section->VirtualAddress + section->PointerToRawData;
        }
        return static_cast<size_t>(-1);
    }

    std::string StringAt(DWORD rva) const
    {
        size_t offset = OffsetOf(rva);
        if (offset >= bytes.size())
            return std::string();
        return std::string(bytes.c_str() + offset, strnlen(bytes.c_str() + offset, bytes.size() - offset));
    }
};

bool ReadHeaders(const std::string& path, FileImage& file)
{
    file.bytes = ReadFileBytes(path);
    const IMAGE_DOS_HEADER* dos = file.At<IMAGE_DOS_HEADER>(0);
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return false;
    file.nt = file.At<IMAGE_NT_HEADERS32>(dos->e_lfanew);
    return file.nt && file.nt->Signature == IMAGE_NT_SIGNATURE &&
           file.nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC;
}

}

PeImage ReadPeImage(const std::string& path)
{
    PeImage image;
    FileImage file;
    if (!ReadHeaders(path, file))
        return image;
    image.valid = true;
    image.machine = file.nt->FileHeader.Machine;
    image.isDll = (file.nt->FileHeader.Characteristics & IMAGE_FILE_DLL) != 0;
    image.symbolCount = file.nt->FileHeader.NumberOfSymbols;

    const IMAGE_DATA_DIRECTORY& exportDirectory =
        file.nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (exportDirectory.VirtualAddress) {
        const IMAGE_EXPORT_DIRECTORY* exports =
            file.At<IMAGE_EXPORT_DIRECTORY>(file.OffsetOf(exportDirectory.VirtualAddress));
        const DWORD* functions = file.At<DWORD>(file.OffsetOf(exports->AddressOfFunctions));
        const DWORD* names = file.At<DWORD>(file.OffsetOf(exports->AddressOfNames));
        const WORD* ordinals = file.At<WORD>(file.OffsetOf(exports->AddressOfNameOrdinals));
        std::vector<bool> named(exports->NumberOfFunctions);
        for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
            image.exports.push_back({exports->Base + ordinals[i], file.StringAt(names[i])});
            if (ordinals[i] < named.size())
                named[ordinals[i]] = true;
        }
        // An empty slot is no export: some linkers leave one below the first ordinal.
        for (DWORD i = 0; i < exports->NumberOfFunctions; ++i)
            if (functions[i] != 0 && !named[i])
                image.exports.push_back({exports->Base + i, "<unnamed export>"});
    }

    const IMAGE_DATA_DIRECTORY& importDirectory =
        file.nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (importDirectory.VirtualAddress) {
        size_t offset = file.OffsetOf(importDirectory.VirtualAddress);
        for (const IMAGE_IMPORT_DESCRIPTOR* descriptor = file.At<IMAGE_IMPORT_DESCRIPTOR>(offset);
             descriptor && descriptor->Name; descriptor = file.At<IMAGE_IMPORT_DESCRIPTOR>(offset)) {
            image.importedLibraries.push_back(file.StringAt(descriptor->Name));
            DWORD names = descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
            size_t thunkOffset = file.OffsetOf(names);
            for (const IMAGE_THUNK_DATA32* thunk = file.At<IMAGE_THUNK_DATA32>(thunkOffset);
                 thunk && thunk->u1.AddressOfData; thunk = file.At<IMAGE_THUNK_DATA32>(thunkOffset)) {
                if (!IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal))
                    image.importedFunctions.push_back(
                        file.StringAt(thunk->u1.AddressOfData + offsetof(IMAGE_IMPORT_BY_NAME, Name)));
                thunkOffset += sizeof(IMAGE_THUNK_DATA32);
            }
            offset += sizeof(IMAGE_IMPORT_DESCRIPTOR);
        }
    }
    return image;
}
