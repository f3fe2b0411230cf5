// The system's loops a socket host plays on each of the module's windows, and the windows that run a
// freed image's code.
#include "tests/storm/SocketHost.h"
#include "tests/support/windows/ThreadWindows.h"

namespace {

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

void Describe(HWND window, const ImageRange& image, std::string& found)
{
    std::string what;
    if (image.Holds(GetWindowLongPtrA(window, GWLP_WNDPROC)))
        what = "the window procedure";
    if (ClassOf(window) == "#32770" && image.Holds(GetWindowLongPtrA(window, DWLP_DLGPROC)))
        what += std::string(what.empty() ? "" : " and ") + "the dialog procedure";
    if (!what.empty())
        found += std::string(found.empty() ? "" : ", ") + what + " of a \"" + ClassOf(window) + "\" window \"" +
                 WindowCaption(window) + "\"";
}

BOOL CALLBACK DescribeChild(HWND child, LPARAM context)
{
    auto* search = reinterpret_cast<std::pair<const ImageRange*, std::string*>*>(context);
    Describe(child, *search->first, *search->second);
    return TRUE;
}

}

bool ImageRange::Holds(LONG_PTR address) const
{
    const BYTE* at = reinterpret_cast<const BYTE*>(address);
    return start && at >= start && at < end;
}

ImageRange ImageOf(HMODULE module)
{
    ImageRange image;
    if (!module)
        return image;
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_NT_HEADERS* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    image.start = base;
    image.end = base + headers->OptionalHeader.SizeOfImage;
    return image;
}

const std::vector<SystemLoop>& LoopsOf(bool listWindow)
{
    static const std::vector<SystemLoop> list = {SystemLoop::MOVE, SystemLoop::SIZE, SystemLoop::SYSTEM_MENU,
                                                 SystemLoop::LIST_CLICK_TRACKING, SystemLoop::MODE_DROP_DOWN};
    static const std::vector<SystemLoop> options = {SystemLoop::MOVE, SystemLoop::SIZE, SystemLoop::SYSTEM_MENU};
    return listWindow ? list : options;
}

std::string CodeInImage(HWND window, const ImageRange& image)
{
    std::string found;
    Describe(window, image, found);
    std::pair<const ImageRange*, std::string*> search(&image, &found);
    EnumChildWindows(window, DescribeChild, reinterpret_cast<LPARAM>(&search));
    return found;
}

std::string ThreadCodeInImage(const ImageRange& image)
{
    std::string found;
    for (HWND window : ThreadWindowsWhere([](HWND) { return true; })) {
        std::string inside = CodeInImage(window, image);
        if (!inside.empty())
            found += (found.empty() ? "" : "; ") + inside;
    }
    return found;
}

bool DialogProcedureCleared(HWND dialog)
{
    return GetWindowLongPtrA(dialog, DWLP_DLGPROC) == 0;
}
