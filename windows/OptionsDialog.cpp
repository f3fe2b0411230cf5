// The options dialog: a modeless dialog that edits the ten compass colours and the fly delay,
// and on OK takes them, rebuilds the pens, re-times a running flight and saves the settings.
// Like the list window it owns its handle: optionsWindow is set by its own WM_INITDIALOG, and a
// second dialog that finds one open closes itself. A close lets go of the handle at once (or
// WM_DESTROY does, when the system destroys the dialog first), and the dialog, which takes no
// command any more, is destroyed when its kind is idle (windows/DialogActivity.h).
#include "windows/OptionsDialog.h"
#include "windows/ActivationWatch.h"
#include "windows/ColourComponents.h"
#include "windows/ColourGroups.h"
#include "windows/FieldNumber.h"
#include "windows/Resource.h"
#include "module/Scales.h"
#include "navigation/CameraFly.h"
#include "overlay/Compass.h"
#include "settings/Settings.h"
#include <memory>
#include <new>

HWND optionsWindow;
DialogActivity optionsActivity;

namespace {

// The box of a failed save runs the host's loop, where the user may click OK once more; the
// dialog carries its own mark while its OK is being taken, and dies with it.
const LONG_PTR CONFIRMING = 1;

bool Confirming(HWND dialog)
{
    return GetWindowLongPtrA(dialog, DWLP_USER) == CONFIRMING;
}

// Read as text and parsed here rather than with GetDlgItemInt, which on some systems refuses
// numbers above 2^31 - 1 and takes a minus sign: every 32-bit unsigned number must be taken,
// and anything else reads 0.
// A number's text fits the buffer on the stack; longer text, which is a number only when it
// begins with zeros, is read into a block of its size, and when none can be had the field
// keeps the value it had.
unsigned ReadNumber(HWND dialog, int edit, unsigned unread)
{
    HWND field = GetDlgItem(dialog, edit);
    char shortText[32] = "";
    int size = GetWindowTextLengthA(field) + 1;
    if (size <= static_cast<int>(sizeof shortText)) {
        GetWindowTextA(field, shortText, sizeof shortText);
        return ParseFieldNumber(shortText);
    }
    std::unique_ptr<char[]> longText(new (std::nothrow) char[size]);
    if (!longText)
        return unread;
    longText[0] = '\0';
    GetWindowTextA(field, longText.get(), size);
    return ParseFieldNumber(longText.get());
}

void FillFields(HWND dialog)
{
    SetDlgItemInt(dialog, IDC_FLY_DELAY, settings.flyDelay, FALSE);
    for (const ColourGroup& group : COLOUR_GROUPS) {
        Colour colour = settings.*group.field;
        SetDlgItemInt(dialog, group.redEdit, RedOf(colour), FALSE);
        SetDlgItemInt(dialog, group.greenEdit, GreenOf(colour), FALSE);
        SetDlgItemInt(dialog, group.blueEdit, BlueOf(colour), FALSE);
    }
}

void TakeFields(HWND dialog)
{
    settings.flyDelay = ReadNumber(dialog, IDC_FLY_DELAY, settings.flyDelay);
    for (const ColourGroup& group : COLOUR_GROUPS) {
        Colour colour = settings.*group.field;
        unsigned red = ReadNumber(dialog, group.redEdit, RedOf(colour));
        unsigned green = ReadNumber(dialog, group.greenEdit, GreenOf(colour));
        unsigned blue = ReadNumber(dialog, group.blueEdit, BlueOf(colour));
        settings.*group.field = ColourFromComponents(red, green, blue);
    }
}

void Confirm(HWND dialog)
{
    if (Confirming(dialog))
        return;
    SetWindowLongPtrA(dialog, DWLP_USER, CONFIRMING);
    TakeFields(dialog);
    Scales scales = GameWindowScales();
    RebuildPens(scales.x, scales.y);
    FlyRetime();
    SaveSettings();
    // Inside the box the dialog may have been closed, and Beckon may have opened another.
    if (optionsWindow == dialog)
        LetOptionsDialogGo();
}

void OnCommand(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED || dialog != optionsWindow)
        return;
    // The button is known by its handle, which comes with every click; the id is not read.
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control == GetDlgItem(dialog, IDOK))
        Confirm(dialog);
    else if (control == GetDlgItem(dialog, IDCANCEL))
        LetOptionsDialogGo();
}

}

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SystemGoesOnAfter(message))
        WatchUntilItEnds(optionsActivity, dialog, message);
    switch (message) {
    case WM_INITDIALOG:
        if (!ClaimDialog(optionsActivity, optionsWindow, dialog))
            return FALSE;
        FillFields(dialog);
        return TRUE;
    case WM_COMMAND:
        // OK saves, and the box of a failed save runs the host's loop; the edits' notices come
        // from inside their own messages and call nothing out.
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        BeginDialogActivity(optionsActivity);
        OnCommand(dialog, wParam, lParam);
        EndDialogActivity(optionsActivity);
        return FALSE;
    case WM_DESTROY_DEFERRED:
        CarryOutDeferredDestroy(optionsActivity, dialog);
        return FALSE;
    case WM_TIMER:
        if (wParam == DEFERRED_DESTROY_TIMER_ID)
            CarryOutDeferredDestroy(optionsActivity, dialog);
        return FALSE;
    case WM_DESTROY:
        if (optionsWindow == dialog)
            optionsWindow = nullptr;
        return FALSE;
    }
    return FALSE;
}

void LetOptionsDialogGo()
{
    HWND dialog = optionsWindow;
    if (!IsWindow(dialog))
        return;
    optionsWindow = nullptr;
    DestroyWhenIdle(optionsActivity, dialog);
}
