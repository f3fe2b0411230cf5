// The options dialog as a user works it: its template, the values it opens with, what OK takes
// and what every other way of closing it leaves alone, its tab order, Beckon's toggle, and what
// OK does to the fly timer, the settings file and the compass's pens.
#include "tests/support/host/SaveBox.h"
#include "tests/support/pixels/Canvas.h"
#include "tests/support/image/DialogTemplate.h"
#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/imports/ImportHooks.h"
#include "tests/support/host/ModuleTest.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "navigation/CameraFly.h"
#include "settings/Settings.h"
#include "windows/Resource.h"
#include <cctype>
#include <cstdio>
#include <ostream>

namespace {

const DWORD LABEL = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
// ES_NUMBER holds back typed characters only. Text that is pasted in or set by a program can still
// contain anything, so an edit's content need not be a number.
const DWORD NUMBER = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;
// The id -1 as a dialog template's 16 bits hold it. Labels share it, so a label cannot be found by
// its id.
const unsigned NO_ID = 65535;

// Places are in dialog units. red, green and blue are the ids of the three edits, while the
// default values are colour components from 0 to 255.
struct Group {
    const char* label;
    short labelX, labelY, labelWidth;
    // The y shared by the row's edits and their small labels; the group's own label stands above
    // at labelY.
    short rowY;
    bool rightColumn;
    unsigned red, green, blue;
    unsigned defaultRed, defaultGreen, defaultBlue;
};

// The ten colour groups in the settings file's order, as the dialog lays them out, with the
// colours a first start shows.
const Group COMPASS = {"Compass colour:", 12, 14, 53, 28, false, 1010, 1009, 1011, 0, 203, 0};
const Group COMPASS_BORDER = {"Compass border colour:", 175, 14, 75, 28, true, 1023, 1022, 1027, 0, 75, 0};
const Group NEEDLE = {"Needle colour:", 14, 49, 47, 63, false, 1013, 1012, 1014, 0, 216, 255};
const Group NEEDLE_BORDER = {"Needle border colour:", 174, 49, 69, 63, true, 1016, 1015, 1017, 0, 125, 148};
const Group DISTANCE = {"Distance colour:", 14, 82, 52, 95, false, 1019, 1018, 1020, 255, 0, 0};
const Group DISTANCE_SHADOW = {"Distance shadow colour:", 174, 82, 79, 95, true, 1025, 1024, 1026, 0, 0, 0};
const Group CAMERA_COORDS = {"Camera coords colour:", 14, 114, 72, 129, false, 1029, 1028, 1030, 0, 255, 0};
const Group CAMERA_COORDS_SHADOW = {"Camera coords shadow colour:", 175, 114, 98, 129, true, 1032, 1031, 1033, 0, 0, 0};
const Group TARGET_COORDS = {"Target coords colour:", 15, 148, 68, 161, false, 1035, 1034, 1036, 0, 255, 0};
const Group TARGET_COORDS_SHADOW = {"Target coords shadow colour:", 175, 148, 95, 161, true, 1038, 1037, 1039, 0, 0, 0};

// Fields, ColourOf and FileWith count groups by their position here: group g has components 3g to
// 3g + 2. The template and the tab order use another sequence, which ExpectedControls spells out.
const Group* const ALL_GROUPS[] = {&COMPASS, &COMPASS_BORDER, &NEEDLE, &NEEDLE_BORDER, &DISTANCE,
                                   &DISTANCE_SHADOW, &CAMERA_COORDS, &CAMERA_COORDS_SHADOW,
                                   &TARGET_COORDS, &TARGET_COORDS_SHADOW};

TemplateControl Control(const char* className, unsigned id, short x, short y, short cx, short cy,
                        DWORD style, const char* text)
{
    return {className, id, x, y, cx, cy, style, 0, text};
}

// Where the controls of an edit row stand, left column then right column.
struct RowPlaces {
    short redLabel, redEdit, greenLabel, greenEdit, blueLabel, blueEdit;
};
const RowPlaces LEFT_ROW = {10, 28, 60, 84, 116, 134};
const RowPlaces RIGHT_ROW = {170, 188, 219, 244, 277, 295};

// Green, Red and Blue with their labels, then the group's label: the tab order within a group.
void AppendGroup(std::vector<TemplateControl>& controls, const Group& group)
{
    // A group adds seven controls, each small label directly before its edit. ExpectedControls
    // relies on that neighbourhood to reach a label through the edit that follows it.
    const RowPlaces& at = group.rightColumn ? RIGHT_ROW : LEFT_ROW;
    short y = group.rowY;
    controls.push_back(Control("STATIC", NO_ID, at.greenLabel, y, 20, 8, LABEL, "Green"));
    controls.push_back(Control("EDIT", group.green, at.greenEdit, y, 26, 14, NUMBER, ""));
    controls.push_back(Control("STATIC", NO_ID, at.redLabel, y, 14, 8, LABEL, "Red"));
    controls.push_back(Control("EDIT", group.red, at.redEdit, y, 26, 14, NUMBER, ""));
    controls.push_back(Control("STATIC", NO_ID, at.blueLabel, y, 15, 8, LABEL, "Blue"));
    controls.push_back(Control("EDIT", group.blue, at.blueEdit, y, 26, 14, NUMBER, ""));
    controls.push_back(Control("STATIC", NO_ID, group.labelX, group.labelY, group.labelWidth, 8, LABEL, group.label));
}

// The list is in template order, which is also the order of the child windows: 4 controls, five
// groups of 7, the fly delay's 2, and five more groups of 7, which makes 76.
std::vector<TemplateControl> ExpectedControls()
{
    std::vector<TemplateControl> controls = {
        Control("BUTTON", IDOK, 226, 196, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "OK"),
        Control("BUTTON", IDCANCEL, 282, 196, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "Cancel"),
        Control("STATIC", NO_ID, 127, 184, 90, 8, LABEL, "Stop flirting, Vosk."),
        Control("STATIC", NO_ID, 125, 198, 61, 8, LABEL, "v.1.00.0"),
    };
    // These five groups come before the fly delay and the other five after it. This is not the
    // order of ALL_GROUPS, so that array cannot drive the loop.
    for (const Group* group : {&COMPASS, &NEEDLE, &NEEDLE_BORDER, &DISTANCE, &DISTANCE_SHADOW})
        AppendGroup(controls, *group);
    controls.push_back(Control("STATIC", NO_ID, 13, 192, 30, 8, LABEL, "Fly delay:"));
    controls.push_back(Control("EDIT", 1021, 53, 189, 40, 14, NUMBER, ""));
    for (const Group* group : {&COMPASS_BORDER, &CAMERA_COORDS, &CAMERA_COORDS_SHADOW, &TARGET_COORDS,
                               &TARGET_COORDS_SHADOW})
        AppendGroup(controls, *group);

    // The two controls that stand off their row.
    for (size_t i = 0; i < controls.size(); ++i) {
        // This edit stands at 126, three units above its row at 129.
        if (controls[i].id == CAMERA_COORDS_SHADOW.blue)
            controls[i].y = 126;
        // The match is the red edit, but the control to move is the "Red" label just before it,
        // from 161 to 164. The label has no id of its own to look for.
        if (controls[i].id == TARGET_COORDS.red)
            controls[i - 1].y = 164;
    }
    return controls;
}

// Comparing two such lines instead of field by field makes a failure print both controls whole.
// Text beyond 199 characters would be cut off by snprintf.
std::string Describe(const TemplateControl& c)
{
    char text[200];
    snprintf(text, sizeof text, "%s id %u at %d,%d %dx%d style 0x%08lX ex 0x%lX \"%s\"", c.className.c_str(),
             c.id, c.x, c.y, c.cx, c.cy, static_cast<unsigned long>(c.style),
             static_cast<unsigned long>(c.extendedStyle), c.text.c_str());
    return text;
}

// The system may report a class as "Edit" or "Button" while the expected names are in capitals, so
// the name is raised before comparing. The cast to unsigned char is needed because toupper is
// undefined for negative values.
std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The values are kept as text, just as the edits show them, so an empty field and "0" count as
// different.
struct Fields {
    std::string flyDelay;
    std::vector<std::string> components;  // red, green, blue of each group in ALL_GROUPS order

    bool operator==(const Fields& other) const
    {
        return flyDelay == other.flyDelay && components == other.components;
    }
};

// A component whose index divides by 3 starts a group and gets a space, the others a comma, so the
// default colours begin " 0,203,0 0,75,0".
std::ostream& operator<<(std::ostream& out, const Fields& fields)
{
    out << "fly delay " << fields.flyDelay << ", colours";
    for (size_t i = 0; i < fields.components.size(); ++i)
        out << (i % 3 ? "," : " ") << fields.components[i];
    return out;
}

// Fills the components in the same group and red, green, blue order as Shown, so the two can be
// compared directly.
Fields DefaultFields()
{
    Fields fields = {"100", {}};
    for (const Group* group : ALL_GROUPS)
        for (unsigned value : {group->defaultRed, group->defaultGreen, group->defaultBlue})
            fields.components.push_back(std::to_string(value));
    return fields;
}

// Distinct values in every field, none of them a default.
Fields ChangedFields()
{
    // The thirty components run from 11 to 214, so each fits in a byte and comes back unaltered.
    // The first group gets 11, 18 and 25.
    Fields fields = {"250", {}};
    for (unsigned i = 0; i < 30; ++i)
        fields.components.push_back(std::to_string(7 * i + 11));
    return fields;
}

class OptionsDialogTest : public ModuleTest {
protected:
    // The dialog must be closed beforehand, because Beckon toggles it and would close an open one.
    // The check is an EXPECT since ASSERT cannot be used in a function that returns a value.
    OptionsDialogDriver Open()
    {
        host.Beckon();
        OptionsDialogDriver dialog(host.GameWindow());
        EXPECT_TRUE(dialog.Exists()) << "Beckon opened no options dialog";
        return dialog;
    }

    Fields Shown(const OptionsDialogDriver& dialog)
    {
        Fields fields = {dialog.Field(IDC_FLY_DELAY), {}};
        for (const Group* group : ALL_GROUPS)
            for (unsigned edit : {group->red, group->green, group->blue})
                fields.components.push_back(dialog.Field(edit));
        return fields;
    }

    // Walks the edits in the order Shown reads them and takes one component for each, so fields
    // must hold all thirty. The text goes into the edits alone; it takes OK to store it.
    void Type(OptionsDialogDriver& dialog, const Fields& fields)
    {
        dialog.SetField(IDC_FLY_DELAY, fields.flyDelay);
        size_t next = 0;
        for (const Group* group : ALL_GROUPS)
            for (unsigned edit : {group->red, group->green, group->blue})
                dialog.SetField(edit, fields.components[next++]);
    }

    // Leaves through Cancel, so that looking stores nothing and the dialog is closed again for the
    // next Open.
    Fields ShownOnReopening()
    {
        OptionsDialogDriver dialog = Open();
        Fields fields = Shown(dialog);
        dialog.ClickCancel();
        return fields;
    }

    // The ASSERT at the end leaves this helper and not the calling test, which carries on with the
    // failure recorded.
    void StoreWithOk(const Fields& fields)
    {
        OptionsDialogDriver dialog = Open();
        Type(dialog, fields);
        dialog.ClickOk();
        host.PumpMessages();
        ASSERT_FALSE(dialog.Exists()) << "OK left the dialog open";
    }
};

}

TEST_F(OptionsDialogTest, TheTemplateHoldsTheSeventySixControlsInTabOrder)
{
    DialogTemplate options = ReadDialogTemplate(host.Module(), IDD_OPTIONS);
    ASSERT_TRUE(options.found) << "no dialog template 102 in the module";
    EXPECT_EQ(static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT), options.style);
    EXPECT_EQ(0u, options.extendedStyle);
    EXPECT_EQ(339, options.cx);
    EXPECT_EQ(217, options.cy);
    EXPECT_EQ("", options.menu);
    EXPECT_EQ("", options.className);
    EXPECT_EQ("Tandrel Options", options.caption);
    EXPECT_EQ(8u, options.pointSize);
    EXPECT_EQ("MS Sans Serif", options.face);

    std::vector<TemplateControl> expected = ExpectedControls();
    // The first check guards the expected list itself, the second keeps the loop's index inside
    // both lists.
    ASSERT_EQ(76u, expected.size());
    ASSERT_EQ(expected.size(), options.controls.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Describe(expected[i]), Describe(options.controls[i])) << "control " << i;
}

TEST_F(OptionsDialogTest, TheOpenDialogIsBuiltFromTheTemplate)
{
    OptionsDialogDriver dialog = Open();
    EXPECT_EQ(host.GameWindow(), GetWindow(dialog.Window(), GW_OWNER));
    EXPECT_TRUE(IsWindowVisible(dialog.Window()));

    std::vector<TemplateControl> expected = ExpectedControls();
    HWND child = GetWindow(dialog.Window(), GW_CHILD);
    // The dialog manager creates the children in template order and GW_HWNDNEXT follows that
    // order, so the window and the expected control advance together.
    for (size_t i = 0; i < expected.size(); ++i, child = GetWindow(child, GW_HWNDNEXT)) {
        ASSERT_TRUE(child) << "only " << i << " child windows";
        const TemplateControl& control = expected[i];
        SCOPED_TRACE(Describe(control));
        EXPECT_EQ(control.className, ClassOf(child));
        EXPECT_EQ(control.id, static_cast<unsigned>(GetDlgCtrlID(child)));
        // An edit trades its plain border for a sunken edge when it is created.
        DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        EXPECT_EQ(control.style & ~WS_BORDER, style & ~WS_BORDER);
        // Edits are left out: their text in the template is empty, but the open dialog has already
        // filled them with the settings.
        if (control.className != "EDIT") {
            char text[64] = "";
            GetWindowTextA(child, text, sizeof text);
            EXPECT_EQ(control.text, text);
        }
        // The dialog manager converts the place and the size each on its own.
        RECT place = {control.x, control.y, control.cx, control.cy};
        // Here right and bottom carry the width and height, not edges. Converting edges could
        // differ by a pixel: at 6 pixels to 4 units, left 175 gives 263 and width 75 gives 113,
        // but the edge at 250 gives 375, which is only 112 away.
        MapDialogRect(dialog.Window(), &place);
        RECT shown;
        GetWindowRect(child, &shown);
        // GetWindowRect answers in screen coordinates. They are brought into the dialog's client
        // area, which the template's places are measured from.
        MapWindowPoints(nullptr, dialog.Window(), reinterpret_cast<POINT*>(&shown), 2);
        EXPECT_EQ(place.left, shown.left);
        EXPECT_EQ(place.top, shown.top);
        EXPECT_EQ(place.right, shown.right - shown.left);
        EXPECT_EQ(place.bottom, shown.bottom - shown.top);
    }
    // After the loop child is the sibling that follows the last expected control, so it must be
    // null.
    EXPECT_FALSE(child) << "more child windows than the template's 76";
}

// The template asks for MS Sans Serif at 8 points and its labels are as wide as their text is
// in that font: in another one "Compass colour:" shows as "Compass", "Fly delay:" as "Fly".
// The motto's box is wider than its text, in the free space beside it, so that it shows whole
// at 96, 120 and 144 dots an inch (where the font is not quite as wide as the dialog's units).
TEST_F(OptionsDialogTest, TheLabelsFitTheirControlsInTheDialogsFont)
{
    OptionsDialogDriver dialog = Open();
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog.Window(), WM_GETFONT, 0, 0));
    ASSERT_TRUE(font) << "the dialog has no font of its own";
    HDC dc = GetDC(dialog.Window());
    // A fresh device context has the system font selected, and the text would be measured in that
    // without this line.
    HGDIOBJ before = SelectObject(dc, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    // GetTextFace names the font the system really chose, so a substitute for the requested face
    // shows up here.
    EXPECT_STREQ("MS Sans Serif", face) << "the face the system draws the dialog in";

    int measured = 0;
    for (HWND child = GetWindow(dialog.Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[64] = "";
        int length = GetWindowTextA(child, text, sizeof text);
        if (ClassOf(child) != "STATIC")
            continue;
        SIZE extent = {};
        ASSERT_TRUE(GetTextExtentPoint32A(dc, text, length, &extent));
        RECT client;
        GetClientRect(child, &client);
        // A client rectangle starts at 0, so its right side is the width available to the text.
        EXPECT_LE(extent.cx, client.right) << "\"" << text << "\" is cut";
        ++measured;
    }
    // Ten groups of four labels and three single ones. The count also fails the test if the loop
    // skipped labels, where the width checks alone would pass without measuring anything.
    EXPECT_EQ(43, measured) << "the labels of ten groups and the fly delay's, the motto's and the version's";
    SelectObject(dc, before);
    ReleaseDC(dialog.Window(), dc);
}

TEST_F(OptionsDialogTest, TheMottosBoxLiesOverNoOtherControl)
{
    OptionsDialogDriver dialog = Open();
    // The motto shares its id with the other labels, so it has to be found by its text.
    HWND motto = nullptr;
    for (HWND child = GetWindow(dialog.Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[64] = "";
        GetWindowTextA(child, text, sizeof text);
        if (std::string(text) == "Stop flirting, Vosk.")
            motto = child;
    }
    ASSERT_TRUE(motto);
    RECT box;
    GetWindowRect(motto, &box);
    for (HWND child = GetWindow(dialog.Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT other, common;
        GetWindowRect(child, &other);
        char text[64] = "";
        GetWindowTextA(child, text, sizeof text);
        // The motto would intersect itself, so it is excepted. IntersectRect reports no overlap
        // for rectangles that merely touch. In the template the motto ends at 127 + 90 = 217,
        // short of the OK button at 226.
        EXPECT_TRUE(child == motto || !IntersectRect(&common, &box, &other)) << "the motto lies over \"" << text
                                                                              << "\", id " << GetDlgCtrlID(child);
    }
}

TEST_F(OptionsDialogTest, AFirstStartShowsTheDefaults)
{
    OptionsDialogDriver dialog = Open();
    EXPECT_EQ("100", dialog.Field(IDC_FLY_DELAY));
    // These checks use the named ids and plain values, independent of the table of groups, which
    // the last comparison goes through for all fields.
    EXPECT_EQ("0", dialog.Field(IDC_COMPASS_RED));
    EXPECT_EQ("203", dialog.Field(IDC_COMPASS_GREEN));
    EXPECT_EQ("0", dialog.Field(IDC_COMPASS_BLUE));
    EXPECT_EQ("0", dialog.Field(IDC_NEEDLE_RED));
    EXPECT_EQ("216", dialog.Field(IDC_NEEDLE_GREEN));
    EXPECT_EQ("255", dialog.Field(IDC_NEEDLE_BLUE));
    EXPECT_EQ(DefaultFields(), Shown(dialog));
}

TEST_F(OptionsDialogTest, OkTakesEveryFieldAndTheNextOpeningShowsThem)
{
    StoreWithOk(ChangedFields());
    EXPECT_EQ(ChangedFields(), ShownOnReopening());
}

TEST_F(OptionsDialogTest, OkReadsBadOrLargeNumbersAsTheDialogSaysItWill)
{
    // A colour keeps the low byte of its number: 300 becomes 300 - 256 = 44. The fly delay keeps
    // all 32 bits. Text that is not wholly a number gives 0, so "12abc" is not 12. So does a
    // number beyond 32 bits, which is not wrapped: 4294967297 would otherwise give 1 and
    // 68719476735 would give a colour of 255.
    struct Case {
        int edit;
        const char* typed;
        const char* stored;
    } cases[] = {
        {IDC_COMPASS_RED, "300", "44"},
        {IDC_COMPASS_GREEN, "256", "0"},
        {IDC_COMPASS_BLUE, "", "0"},
        {IDC_NEEDLE_GREEN, "abc", "0"},
        {IDC_NEEDLE_RED, "4294967296", "0"},
        {IDC_TARGET_COORDS_SHADOW_BLUE, "255", "255"},
        {IDC_FLY_DELAY, "4294967295", "4294967295"},
        {IDC_FLY_DELAY, "4294967294", "4294967294"},
        {IDC_FLY_DELAY, "-5", "0"},
        {IDC_DISTANCE_RED, "12abc", "0"},
        {IDC_FLY_DELAY, "0", "0"},
        {IDC_FLY_DELAY, "", "0"},
        {IDC_FLY_DELAY, "4294967296", "0"},
        {IDC_FLY_DELAY, "4294967297", "0"},
        {IDC_NEEDLE_BLUE, "68719476735", "0"},
    };
    // The cases run one after another on the same module, so what one stores is still there for
    // the next. The untouched field checked below is one that no case edits, hence its default of
    // 75.
    for (const Case& field : cases) {
        SCOPED_TRACE(testing::Message() << "edit " << field.edit << " typed \"" << field.typed << "\"");
        OptionsDialogDriver dialog = Open();
        dialog.SetField(field.edit, field.typed);
        dialog.ClickOk();
        OptionsDialogDriver reopened = Open();
        EXPECT_EQ(field.stored, reopened.Field(field.edit));
        EXPECT_EQ("75", reopened.Field(IDC_COMPASS_BORDER_GREEN)) << "an untouched field stays as it was";
        // The dialog must be closed before the next round, or its Open would close it instead.
        reopened.ClickCancel();
    }
}

// The base class is already a test fixture, so the parameter comes through WithParamInterface.
// TestWithParam would bring in testing::Test a second time.
class OptionsClosingTest : public OptionsDialogTest,
                           public testing::WithParamInterface<const char*> {
protected:
    void Close(OptionsDialogDriver& dialog)
    {
        // As a std::string the parameter is compared by content; two const char* would be compared
        // by address. A name without a branch closes nothing, and the test then fails because the
        // dialog still exists.
        std::string way = GetParam();
        if (way == "Cancel")
            dialog.ClickCancel();
        else if (way == "close box")
            SendMessageA(dialog.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (way == "WM_CLOSE")
            SendMessageA(dialog.Window(), WM_CLOSE, 0, 0);
        else if (way == "Beckon")
            host.Beckon();
        host.PumpMessages();
    }
};

TEST_P(OptionsClosingTest, ClosingOtherwiseThanWithOkTakesNothing)
{
    // The stored values differ from the defaults in every field and the defaults are then typed
    // over them, so any field taken by mistake shows up on reopening.
    StoreWithOk(ChangedFields());
    OptionsDialogDriver dialog = Open();
    Type(dialog, DefaultFields());
    Close(dialog);
    EXPECT_FALSE(dialog.Exists());
    EXPECT_EQ(0, OptionsDialogDriver::CountOpen(host.GameWindow()));
    EXPECT_EQ(ChangedFields(), ShownOnReopening());
}

INSTANTIATE_TEST_SUITE_P(Ways, OptionsClosingTest, testing::Values("Cancel", "close box", "WM_CLOSE", "Beckon"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // A test name may not contain spaces, so just letters and digits are
                             // kept: "close box" becomes "closebox" and "WM_CLOSE" becomes
                             // "WMCLOSE".
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 if (isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST_F(OptionsDialogTest, OnlyAClickOnTheOkOrCancelButtonsHandleCounts)
{
    OptionsDialogDriver dialog = Open();
    // A value unlike the default of 100, which shows at the end whether the click that closed the
    // dialog stored it.
    dialog.SetField(IDC_FLY_DELAY, "7");
    HWND ok = dialog.Control(IDOK);
    HWND cancel = dialog.Control(IDCANCEL);
    // wParam carries the id in its low word and the notification in its high word. A command
    // counts when it has the handle of one of the two buttons together with BN_CLICKED, and each
    // row breaks one of these conditions.
    struct Command {
        const char* what;
        WPARAM wParam;
        HWND control;
    } ignored[] = {
        {"OK's id without a handle, as an accelerator sends it", MAKEWPARAM(IDOK, BN_CLICKED), nullptr},
        {"Cancel's id with the handle of an edit", MAKEWPARAM(IDCANCEL, BN_CLICKED), dialog.Control(IDC_FLY_DELAY)},
        {"OK's handle with another notification", MAKEWPARAM(IDOK, BN_DOUBLECLICKED), ok},
        {"Cancel's handle with another notification", MAKEWPARAM(IDCANCEL, BN_SETFOCUS), cancel},
    };
    for (const Command& command : ignored) {
        SendMessageA(dialog.Window(), WM_COMMAND, command.wParam, reinterpret_cast<LPARAM>(command.control));
        EXPECT_TRUE(dialog.Exists()) << command.what;
    }

    // The handle decides, whatever id comes with it.
    SendMessageA(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    EXPECT_FALSE(dialog.Exists());
    // The message carried Cancel's id with OK's handle. That 7 was stored proves it was handled as
    // OK.
    EXPECT_EQ("7", ShownOnReopening().flyDelay);
}

TEST_F(OptionsDialogTest, TabVisitsOkCancelThenEachGroupsGreenRedAndBlue)
{
    OptionsDialogDriver dialog = Open();
    const int order[] = {
        IDOK, IDCANCEL,
        1009, 1010, 1011,  // compass
        1012, 1013, 1014,  // needle
        1015, 1016, 1017,  // needle border
        1018, 1019, 1020,  // distance
        1024, 1025, 1026,  // distance shadow
        1021,              // fly delay
        1022, 1023, 1027,  // compass border
        1028, 1029, 1030,  // camera coords
        1031, 1032, 1033,  // camera coords shadow
        1034, 1035, 1036,  // target coords
        1037, 1038, 1039,  // target coords shadow
    };
    HWND at = dialog.Control(IDOK);
    // There are 33 stops and i runs up to 33 inclusive. The last step has index 33 % 33 = 0, which
    // checks that Tab wraps from the last edit back to OK.
    for (size_t i = 1; i <= sizeof order / sizeof order[0]; ++i) {
        at = GetNextDlgTabItem(dialog.Window(), at, FALSE);
        int expected = order[i % (sizeof order / sizeof order[0])];
        ASSERT_EQ(expected, GetDlgCtrlID(at)) << "tab stop " << i;
    }
}

TEST_F(OptionsDialogTest, BeckonOpensAndClosesAndNeverMakesASecondDialog)
{
    // The numbers are the dialogs open after each Beckon. The run ends closed, as the Open below
    // requires.
    for (int expected : {1, 0, 1, 0}) {
        host.Beckon();
        EXPECT_EQ(expected, OptionsDialogDriver::CountOpen(host.GameWindow()));
    }
    OptionsDialogDriver dialog = Open();
    dialog.ClickOk();
    EXPECT_EQ(0, OptionsDialogDriver::CountOpen(host.GameWindow()));
    // Closing by OK has to count for the toggle too: otherwise this Beckon would be spent on
    // closing a dialog that is already gone.
    host.Beckon();
    EXPECT_EQ(1, OptionsDialogDriver::CountOpen(host.GameWindow())) << "after OK, Beckon opens anew";
}

namespace {

// KillTimer has no period, so its calls are recorded with 0. Comparing vectors of these also
// checks the order of the calls.
struct TimerCall {
    std::string function;
    HWND window;
    UINT_PTR id;
    UINT period;

    bool operator==(const TimerCall& other) const
    {
        return function == other.function && window == other.window && id == other.id && period == other.period;
    }
};

std::ostream& operator<<(std::ostream& out, const TimerCall& call)
{
    // std::hex stays in force on the stream, so std::dec is set again before the period is
    // printed.
    return out << call.function << "(" << call.window << ", 0x" << std::hex << call.id << std::dec << ", "
               << call.period << ")";
}

// The replacement functions have a fixed signature with no room for a context, so the record is
// global. It outlives a test and has to be cleared before a measurement.
std::vector<TimerCall> timerCalls;
decltype(&SetTimer) nextSetTimer;
decltype(&KillTimer) nextKillTimer;

// The call is passed on after it is recorded, so the module gets a real timer and a true result.
UINT_PTR WINAPI RecordSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure)
{
    timerCalls.push_back({"SetTimer", window, id, period});
    return nextSetTimer(window, id, period, procedure);
}

BOOL WINAPI RecordKillTimer(HWND window, UINT_PTR id)
{
    timerCalls.push_back({"KillTimer", window, id, 0});
    return nextKillTimer(window, id);
}

class OptionsFlyTimerTest : public OptionsDialogTest {
protected:
    void SetUp() override
    {
        // The base class has to set up first, since the hooks are placed in the module that the
        // host hands out.
        OptionsDialogTest::SetUp();
        ASSERT_TRUE(HookImport(host.Module(), "user32.dll", "SetTimer", ImportLayer::RECORDER, RecordSetTimer,
                               &nextSetTimer));
        ASSERT_TRUE(HookImport(host.Module(), "user32.dll", "KillTimer", ImportLayer::RECORDER, RecordKillTimer,
                               &nextKillTimer));
        // The position and the dream lie 30 apart, so there is a way to fly.
        host.SendPosition(10, 10);
        host.SendDream("Goal", 10, 40);
        host.Activate(true);
    }

    std::vector<TimerCall> TimerCallsOfOk(const char* flyDelay)
    {
        OptionsDialogDriver dialog = Open();
        dialog.SetField(IDC_FLY_DELAY, flyDelay);
        // Cleared after the dialog is opened and filled, so that what is returned comes from OK
        // alone.
        timerCalls.clear();
        dialog.ClickOk();
        return timerCalls;
    }
};

}

TEST_F(OptionsFlyTimerTest, OkWhileFlyingRestartsTheFlyTimerWithTheNewDelay)
{
    ListWindowDriver list(host.GameWindow());
    list.SelectRow("Goal");
    list.ClickFly();
    ASSERT_EQ("Stop", list.FlyText());

    // 0 and the largest 32-bit value are expected to reach SetTimer as they are, with no limit
    // applied by the module. Each round restarts the timer that the round before left running.
    for (unsigned delay : {40u, 0u, 4294967295u}) {
        std::vector<TimerCall> expected = {{"KillTimer", list.Window(), FLY_TIMER_ID, 0},
                                           {"SetTimer", list.Window(), FLY_TIMER_ID, delay}};
        EXPECT_EQ(expected, TimerCallsOfOk(std::to_string(delay).c_str()));
        EXPECT_EQ("Stop", list.FlyText()) << "the flight goes on";
    }
    // KillTimer succeeds only if the window has a timer with this id, so the call proves that the
    // timer existed and ends it too.
    EXPECT_TRUE(KillTimer(list.Window(), FLY_TIMER_ID)) << "the fly timer runs";
}

TEST_F(OptionsFlyTimerTest, OkWhileNotFlyingLeavesTheFlyTimerAlone)
{
    EXPECT_EQ(std::vector<TimerCall>(), TimerCallsOfOk("40")) << "before any flight";

    ListWindowDriver list(host.GameWindow());
    list.SelectRow("Goal");
    list.ClickFly();
    // The second click on the same button stops the flight.
    list.ClickFly();
    ASSERT_EQ("Fly", list.FlyText());
    EXPECT_EQ(std::vector<TimerCall>(), TimerCallsOfOk("50")) << "after the flight was stopped";

    // Starting a flight is expected to make a single SetTimer call with no KillTimer before it.
    // Its period of 50 comes from the last OK, which set no timer itself.
    timerCalls.clear();
    list.ClickFly();
    EXPECT_EQ(std::vector<TimerCall>({{"SetTimer", list.Window(), FLY_TIMER_ID, 50}}), timerCalls)
        << "the next flight starts at the new pace";
}

namespace {

// Writes the lowest byte first, whatever the machine's own order: 350, which is 0x15E, becomes 5E
// 01 00 00.
void AppendDword(std::string& bytes, DWORD value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>(value >> shift & 0xFF);
}

// The colour that the fields of one group (in file order) stand for.
Colour ColourOf(const Fields& fields, size_t group)
{
    // Red is the lowest byte, then green, then blue: 11, 18 and 25 give 0x0019120B. A component
    // above 255 would spill into the next one, so this suits fields that were stored unaltered.
    const std::vector<std::string>& c = fields.components;
    return std::stoul(c[3 * group]) | std::stoul(c[3 * group + 1]) << 8 | std::stoul(c[3 * group + 2]) << 16;
}

// The settings file as the module writes it: the list window's default place and columns, then
// the fly delay and the colours of these fields, whose groups come in the file's order.
std::string FileWith(const Fields& fields, unsigned topByte = 0)
{
    // 4 bytes of mark, six numbers for the list window, the fly delay and ten colours make 72
    // bytes. topByte goes into the otherwise empty bits 24 to 31 of each colour.
    std::string bytes = "TAND";
    for (DWORD value : {125u, 125u, 350u, 550u, 105u, 75u})
        AppendDword(bytes, value);
    AppendDword(bytes, static_cast<DWORD>(std::stoul(fields.flyDelay)));
    for (size_t group = 0; group < 10; ++group)
        AppendDword(bytes, ColourOf(fields, group) | topByte << 24);
    return bytes;
}

}

TEST_F(OptionsDialogTest, OkSavesTheFileAtOnce)
{
    // With no file beforehand, the one compared below must have been written by OK, as the host
    // has not been shut down yet.
    ASSERT_FALSE(FileExists(host.ConfigPath()));
    StoreWithOk(ChangedFields());
    EXPECT_EQ(FileWith(ChangedFields()), ReadFileBytes(host.ConfigPath()));
}

TEST_F(OptionsDialogTest, OkWithoutChangesStillSavesAndDropsTheTopByteOfTheColours)
{
    // The file is exchanged between Stop and Start so that the module reads it as it comes up.
    host.Stop();
    WriteFileBytes(host.ConfigPath(), FileWith(ChangedFields(), 0xAB));
    host.Start();
    OptionsDialogDriver dialog = Open();
    EXPECT_EQ(ChangedFields(), Shown(dialog)) << "the top byte is not shown";
    // Nothing was typed, yet the first colour must go from 0xAB19120B to 0x0019120B in the file.
    // Since the file differed before, the comparison proves that OK wrote it.
    dialog.ClickOk();
    EXPECT_EQ(FileWith(ChangedFields()), ReadFileBytes(host.ConfigPath()));
}

TEST_F(OptionsDialogTest, ShutdownDropsTheEditsAndSavesWhatWasStored)
{
    StoreWithOk(ChangedFields());
    OptionsDialogDriver dialog = Open();
    // The typed defaults are in the edits but not stored when the host shuts down, so finding them
    // in the file or after the restart would mean that closing had taken them.
    Type(dialog, DefaultFields());
    host.Shutdown();
    EXPECT_FALSE(dialog.Exists());
    EXPECT_EQ(FileWith(ChangedFields()), ReadFileBytes(host.ConfigPath()));
    host.Restart();
    EXPECT_EQ(ChangedFields(), ShownOnReopening());
}

namespace {

// The function that was in place before this hook. Calling it keeps the earlier recording of boxes
// working.
decltype(&MessageBoxA) recordBox;
// -1 cannot be a count, so it tells that no box came at all, as opposed to a box shown with no
// dialog open.
int dialogsOpenAtTheBox = -1;

// Counts before passing the call on, while the module is still waiting inside its own call to
// MessageBoxA.
int WINAPI NoteTheDialogAtTheBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    dialogsOpenAtTheBox = OptionsDialogDriver::CountOpen(owner);
    return recordBox(owner, text, caption, style);
}

}

TEST_F(OptionsDialogTest, AFileThatCannotBeWrittenIsReportedWhileTheDialogIsOpenAndTheValuesStay)
{
    StoreWithOk(ChangedFields());
    std::string stored = ReadFileBytes(host.ConfigPath());
    // The read-only attribute makes the module's next write fail, while the file can still be read
    // and compared with what it held.
    SetFileAttributesA(host.ConfigPath().c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(HookImport(host.Module(), "user32.dll", "MessageBoxA", ImportLayer::RECORDER, NoteTheDialogAtTheBox,
                           &recordBox));
    dialogsOpenAtTheBox = -1;

    OptionsDialogDriver dialog = Open();
    Type(dialog, DefaultFields());
    dialog.ClickOk();

    ExpectTheSaveBox(host);
    EXPECT_EQ(1, dialogsOpenAtTheBox) << "the box comes while the dialog is still open";
    EXPECT_FALSE(dialog.Exists()) << "and the dialog closes once it is dismissed";
    EXPECT_EQ(stored, ReadFileBytes(host.ConfigPath()));
    // File and memory now differ: the file keeps the changed values and the running module has the
    // defaults.
    EXPECT_EQ(DefaultFields(), ShownOnReopening()) << "the new values stay in memory";
}

namespace {

class OptionsPensTest : public OptionsDialogTest {
protected:
    GdiRecorder gdi;

    void SetUp() override
    {
        // The callback must be in the setup before the base class runs its own, so that the
        // recorder is installed as soon as the module is loaded.
        host.setup.moduleLoaded = [this](HMODULE module) { gdi.Install(module); };
        OptionsDialogTest::SetUp();
    }
};

}

TEST_F(OptionsPensTest, OkRebuildsThePensForTheWindowsSizeAndTheNextPaintUsesAllTenColours)
{
    gdi.calls.clear();
    // The pens made for this size give the widths that the pens made by OK are compared with
    // later.
    host.Resize(320, 240);
    std::vector<GdiCall> sizedPens = gdi.Calls("CreatePen");
    ASSERT_EQ(3u, sizedPens.size());

    // The position, the selected dream and drawing have to be set before the paint below, which is
    // expected to show the compass, the needle and all three pairs of texts.
    host.SendPosition(56, 78);
    host.Activate(true);
    host.SendDream("Well", 56, 78);
    ListWindowDriver list(host.GameWindow());
    list.SelectRow("Well");
    host.SendDrawing(true);

    // Drops the calls made so far, so that the pens and brushes found next belong to the dialog's
    // run.
    gdi.calls.clear();
    StoreWithOk(ChangedFields());
    // Fields in file order: compass, compass border, needle, needle border, then the texts.
    Colour colours[10];
    for (size_t group = 0; group < 10; ++group)
        colours[group] = ColourOf(ChangedFields(), group);

    std::vector<GdiCall> pens = gdi.Calls("CreatePen");
    ASSERT_EQ(3u, pens.size());
    // Three of the four shape colours become pens: compass, compass border and needle border. The
    // needle itself, colour 2, is filled with the brush checked below.
    const Colour penColours[] = {colours[0], colours[1], colours[3]};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(penColours[i], pens[i].colour) << "pen " << i;
        EXPECT_EQ(sizedPens[i].width, pens[i].width) << "pen " << i << " is as wide as the window's size asks";
    }
    std::vector<GdiCall> brushes = gdi.Calls("CreateSolidBrush");
    ASSERT_EQ(1u, brushes.size());
    EXPECT_EQ(colours[2], brushes[0].colour);
    EXPECT_TRUE(gdi.Calls("CreateFontIndirectA").empty()) << "OK leaves the fonts alone";

    Canvas canvas(320, 240);
    // pens and brushes are copies, so they survive this and can be matched with what the paint
    // uses.
    gdi.calls.clear();
    host.Paint(canvas.Dc());
    std::vector<GdiCall> ellipses = gdi.Calls("Ellipse");
    ASSERT_EQ(4u, ellipses.size());
    // Comparing the objects and not just their colours shows that the paint uses the very pens and
    // brush OK made. The compass border is drawn before the compass, and the needle's border
    // before its filling.
    EXPECT_EQ(pens[1].object, ellipses[0].pen);
    EXPECT_EQ(pens[0].object, ellipses[1].pen);
    EXPECT_EQ(pens[2].object, ellipses[2].pen);
    EXPECT_EQ(brushes[0].object, ellipses[3].brush);
    std::vector<GdiCall> texts = gdi.Calls("ExtTextOutA");
    ASSERT_EQ(6u, texts.size());
    // Each shadow is drawn before its text so that the text lies on top, which is why the pairs
    // come as 5, 4 then 7, 6 then 9, 8: distance, camera coords, target coords.
    const Colour textColours[] = {colours[5], colours[4], colours[7], colours[6], colours[9], colours[8]};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(textColours[i], texts[i].textColour) << "text " << i;
}
