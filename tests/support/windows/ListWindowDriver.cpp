#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/windows/ThreadWindows.h"
#include "windows/Resource.h"
#include "navigation/CameraFly.h"
#include <commctrl.h>
#include <ostream>

namespace {

std::string ItemText(HWND list, int row, int column)
{
    char text[256] = "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

void SetRowState(HWND list, int row, UINT state)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = state;
    SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

}

ListWindowDriver::ListWindowDriver(HWND gameWindow)
{
    std::vector<HWND> found = ThreadWindowsWhere([gameWindow](HWND candidate) {
        return GetWindow(candidate, GW_OWNER) == gameWindow && WindowCaption(candidate) == "Tandrel" &&
               GetDlgItem(candidate, IDC_LIST);
    });
    window = found.empty() ? nullptr : found.front();
}

bool ListWindowDriver::Exists() const
{
    return window && IsWindow(window);
}

HWND ListWindowDriver::Mode() const { return GetDlgItem(window, IDC_MODE); }
HWND ListWindowDriver::List() const { return GetDlgItem(window, IDC_LIST); }
HWND ListWindowDriver::FlyButton() const { return GetDlgItem(window, IDC_FLY); }

std::vector<ListRow> ListWindowDriver::Rows() const
{
    std::vector<ListRow> rows;
    for (int row = 0; row < RowCount(); ++row)
        rows.push_back(Row(row));
    return rows;
}

ListRow ListWindowDriver::Row(int row) const
{
    return {ItemText(List(), row, 0), ItemText(List(), row, 1)};
}

int ListWindowDriver::RowCount() const
{
    return static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0));
}

int ListWindowDriver::RowOf(const std::string& text) const
{
    for (int row = 0; row < RowCount(); ++row)
        if (ItemText(List(), row, 0) == text)
            return row;
    return -1;
}

int ListWindowDriver::SelectedRow() const
{
    return static_cast<int>(SendMessageA(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ListWindowDriver::SelectRow(int row)
{
    SetRowState(List(), row, LVIS_SELECTED | LVIS_FOCUSED);
}

void ListWindowDriver::SelectRow(const std::string& text)
{
    SelectRow(RowOf(text));
}

void ListWindowDriver::DeselectRow(int row)
{
    SetRowState(List(), row, 0);
}

std::string ListWindowDriver::FlyText() const
{
    char text[32] = "";
    GetWindowTextA(FlyButton(), text, sizeof text);
    return text;
}

bool ListWindowDriver::FlyEnabled() const
{
    return IsWindowEnabled(FlyButton()) != FALSE;
}

void ListWindowDriver::ClickFly()
{
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_FLY, BN_CLICKED), reinterpret_cast<LPARAM>(FlyButton()));
}

int ListWindowDriver::ModeShown() const
{
    return static_cast<int>(SendMessageA(Mode(), CB_GETCURSEL, 0, 0));
}

void ListWindowDriver::ChooseMode(int entry)
{
    SendMessageA(Mode(), CB_SETCURSEL, entry, 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_MODE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Mode()));
}

void ListWindowDriver::Tick(int count)
{
    for (int i = 0; i < count && Exists(); ++i)
        SendMessageA(window, WM_TIMER, FLY_TIMER_ID, 0);
}

void ListWindowDriver::Close()
{
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

int ListWindowDriver::ColumnWidth(int column) const
{
    return static_cast<int>(SendMessageA(List(), LVM_GETCOLUMNWIDTH, column, 0));
}

std::ostream& operator<<(std::ostream& out, const ListRow& row)
{
    return out << "{\"" << row.text << "\", \"" << row.coords << "\"}";
}

std::string AsTheListKeepsIt(const std::string& text)
{
    if (text.empty())
        return text;
    std::wstring wide(text.size() + 1, L'\0');
    int wideLength = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                         static_cast<int>(wide.size()));
    std::string kept(wideLength * 2 + 1, '\0');
    int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, &kept[0], static_cast<int>(kept.size()),
                                     nullptr, nullptr);
    kept.resize(length);
    return kept;
}
