// Works the module's list window as a user does: reads its rows, selects and deselects them,
// switches the mode, clicks Fly or Stop, closes it; and delivers fly timer ticks.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct ListRow {
    std::string text;
    std::string coords;
    bool operator==(const ListRow& other) const { return text == other.text && coords == other.coords; }
};

class ListWindowDriver {
public:
    // The list window the module has open, owned by the game window; null handles when none.
    explicit ListWindowDriver(HWND gameWindow);

    bool Exists() const;
    HWND Window() const { return window; }
    HWND Mode() const;
    HWND List() const;
    HWND FlyButton() const;

    std::vector<ListRow> Rows() const;
    // One row, read without the others: a full list takes seconds to read whole.
    ListRow Row(int row) const;
    int RowCount() const;
    int RowOf(const std::string& text) const;
    int SelectedRow() const;
    void SelectRow(int row);
    void SelectRow(const std::string& text);
    void DeselectRow(int row);

    std::string FlyText() const;
    bool FlyEnabled() const;
    void ClickFly();
    int ModeShown() const;
    void ChooseMode(int entry);
    void Tick(int count = 1);
    void Close();
    int ColumnWidth(int column) const;

private:
    HWND window = nullptr;
};

std::ostream& operator<<(std::ostream& out, const ListRow& row);

// A row's text as the list view gives it back: it keeps its texts in Unicode, read through the
// ANSI code page, so bytes that the code page reads as no character, or as part of another,
// come back otherwise (under code page 932, "\xE9t\xE9" as "\xE9t\x81" "E").
std::string AsTheListKeepsIt(const std::string& text);
