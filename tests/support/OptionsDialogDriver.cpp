/*
 * Lets a test work the options dialog through window messages. The constructor looks once, on the
 * calling thread, for a window with the given owner and the options caption, and the other methods
 * use the handle it found; a dialog opened later needs a new driver.
 */
#include "tests/support/OptionsDialogDriver.h"
#include <vector>

namespace {

const char OPTIONS_CAPTION[] = "Tandrel Options";

struct Search {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwnedOptions(HWND candidate, LPARAM context)
{
    Search* search = reinterpret_cast<Search*>(context);
    char caption[64] = "";
    GetWindowTextA(candidate, caption, sizeof caption);
    if (GetWindow(candidate, GW_OWNER) == search->owner && std::string(caption) == OPTIONS_CAPTION)
        search->found.push_back(candidate);
    return TRUE;
}

std::vector<HWND> OpenOptions(HWND gameWindow)
{
    Search search = {gameWindow, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectOwnedOptions, reinterpret_cast<LPARAM>(&search));
    return search.found;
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
    // The handle value outlasts the dialog, so IsWindow has to ask whether it still names a
    // window.
    return window && IsWindow(window);
}

HWND OptionsDialogDriver::Control(int id) const
{
    return GetDlgItem(window, id);
}

std::string OptionsDialogDriver::Field(int id) const
{
    // Room for 63 characters and the null; longer text comes back cut.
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
    // Sends what a button sends its parent when clicked: the id in the low word and BN_CLICKED in
    // the high word. SendMessageA returns only once the dialog has handled it, so a test can check
    // the result on its next line.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(id)));
}
