#include "tests/support/image/DialogTemplate.h"
#include <cctype>
#include <cstring>

namespace {

class TemplateReader {
public:
    explicit TemplateReader(const BYTE* at) : at(at) {}

    WORD Word() { WORD value; std::memcpy(&value, at, 2); at += 2; return value; }
    DWORD Dword() { DWORD value; std::memcpy(&value, at, 4); at += 4; return value; }
    short Short() { return static_cast<short>(Word()); }
    void AlignToDword(const BYTE* base) { at += (4 - (at - base) % 4) % 4; }
    void Skip(unsigned bytes) { at += bytes; }

    // A text, or 0xFFFF and an ordinal, which comes back as "#" and the number.
    std::string TextOrOrdinal()
    {
        if (Peek() == 0xFFFF) {
            Word();
            return "#" + std::to_string(Word());
        }
        return Text();
    }

    std::string Text()
    {
        std::string text;
        while (WORD c = Word())
            text += c < 0x100 ? static_cast<char>(c) : '?';
        return text;
    }

private:
    WORD Peek() const { WORD value; std::memcpy(&value, at, 2); return value; }
    const BYTE* at;
};

std::string ClassName(std::string name)
{
    static const struct { const char* ordinal; const char* name; } systemClasses[] = {
        {"#128", "BUTTON"}, {"#129", "EDIT"}, {"#130", "STATIC"},
        {"#131", "LISTBOX"}, {"#132", "SCROLLBAR"}, {"#133", "COMBOBOX"},
    };
    for (const auto& known : systemClasses)
        if (name == known.ordinal)
            return known.name;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}

DialogTemplate ReadDialogTemplate(HMODULE module, unsigned id)
{
    DialogTemplate dialog;
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
    if (!resource)
        return dialog;
    const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    if (!base)
        return dialog;
    dialog.found = true;

    TemplateReader reader(base);
    dialog.style = reader.Dword();
    dialog.extendedStyle = reader.Dword();
    WORD count = reader.Word();
    dialog.x = reader.Short();
    dialog.y = reader.Short();
    dialog.cx = reader.Short();
    dialog.cy = reader.Short();
    dialog.menu = reader.TextOrOrdinal();
    dialog.className = reader.TextOrOrdinal();
    dialog.caption = reader.Text();
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = reader.Word();
        dialog.face = reader.Text();
    }
    for (WORD i = 0; i < count; ++i) {
        reader.AlignToDword(base);
        TemplateControl control;
        control.style = reader.Dword();
        control.extendedStyle = reader.Dword();
        control.x = reader.Short();
        control.y = reader.Short();
        control.cx = reader.Short();
        control.cy = reader.Short();
        control.id = reader.Word();
        control.className = ClassName(reader.TextOrOrdinal());
        control.text = reader.TextOrOrdinal();
        reader.Skip(reader.Word());
        dialog.controls.push_back(control);
    }
    return dialog;
}
