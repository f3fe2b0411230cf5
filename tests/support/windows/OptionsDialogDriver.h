// Works the module's options dialog as a user does: reads and types into its fields, clicks
// OK or Cancel, closes it with the close box.
#pragma once
#include <windows.h>
#include <string>

class OptionsDialogDriver {
public:
    // The options dialog the module has open, owned by the game window; a null handle when none.
    explicit OptionsDialogDriver(HWND gameWindow);
    static int CountOpen(HWND gameWindow);

    bool Exists() const;
    HWND Window() const { return window; }
    HWND Control(int id) const;

    std::string Field(int id) const;
    void SetField(int id, const std::string& text);
    // Clicks as the dialog manager reports them: BN_CLICKED with the button's handle.
    void ClickOk();
    void ClickCancel();
    void Click(int id);

private:
    HWND window = nullptr;
};
