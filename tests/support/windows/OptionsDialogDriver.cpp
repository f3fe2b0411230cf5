#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/windows/ThreadWindows.h"
#include <vector>

namespace {

const char OPTIONS_CAPTION[] = "Tandrel Options";

std::vector<HWND> OpenOptions(HWND gameWindow)
{
    return ThreadWindowsWhere([gameWindow](HWND candidate) {
        return GetWindow(candidate, GW_OWNER) == gameWindow && WindowCaption(candidate) == OPTIONS_CAPTION;
    });
}

}

OptionsDialogDriver::OptionsDialogDriver(HWND gameWindow)
{
    std::vector<HWND> open = OpenOptions(gameWindow);
    if (!open.empty())
        window = open.front();
}

int OptionsDialogDriver::CountOpen(HWND gameWindow)
{
    return static_cast<int>(OpenOptions(gameWindow).size());
}

bool OptionsDialogDriver::Exists() const
{
    return window && IsWindow(window);
}

HWND OptionsDialogDriver::Control(int id) const
{
    return GetDlgItem(window, id);
}

std::string OptionsDialogDriver::Field(int id) const
{
    char text[64] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

void OptionsDialogDriver::SetField(int id, const std::string& text)
{
    SetDlgItemTextA(window, id, text.c_str());
}

void OptionsDialogDriver::ClickOk()
{
    Click(IDOK);
}

void OptionsDialogDriver::ClickCancel()
{
    Click(IDCANCEL);
}

void OptionsDialogDriver::Click(int id)
{
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(id)));
}
