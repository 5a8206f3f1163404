// The address window's table of printers found on the network: names and
// addresses kept index-aligned, sorted by a column header click (names
// without regard to case, addresses as numbers, ascending and descending in
// turn), and the row the user selected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class DiscoveredPrinterTable {
public:
    enum Column { kNameColumn, kAddressColumn };
    enum SortIndicator { kNoIndicator, kAscendingIndicator, kDescendingIndicator };
    static constexpr const char* kNameColumnIdentifier = "name";
    static constexpr const char* kAddressColumnIdentifier = "addresses";

    struct Row {
        std::string name, address;
    };

    // Empties the table and clears the selection and both indicators; the
    // next sort is ascending.
    void Reset();

    // Takes the printers present now: rows still present keep their place
    // (and take a new address), new ones are added, gone ones leave. When the
    // user sorted, the new rows go into that order. True when the rows changed.
    bool Update(const std::vector<Row>& present);

    int numberOfRows() const { return static_cast<int>(mNames.size()); }
    // The text of a cell; empty outside the table.
    std::string objectValue(Column column, int row) const;

    // A header click: sorts both columns together by `column` in the
    // direction of ascendingSort, which then turns.
    void didClickTableColumn(Column column);
    SortIndicator Indicator(Column column) const;

    // Remembers the row and its name; -1 (or a row outside) clears.
    void Select(int row);
    int selectedRowIndex() const { return mSelectedRow; }
    const std::string& printerSelected() const { return mPrinterSelected; }

    // The row of the first entry with that address, or -1.
    int FindAddress(std::string_view address) const;

    const std::vector<std::string>& HostsinBonjour() const { return mNames; }
    const std::vector<std::string>& IPAddressInBonjour() const { return mAddresses; }

    // Names without regard to case; dotted addresses octet by octet.
    static int CompareNames(std::string_view a, std::string_view b);
    static int CompareAddresses(std::string_view a, std::string_view b);

private:
    void Sort(Column column, bool ascending);

    std::vector<std::string> mNames;     // HostsinBonjour
    std::vector<std::string> mAddresses; // IPAddressInBonjour
    bool mAscendingSort = true;
    SortIndicator mIndicators[2] = {kNoIndicator, kNoIndicator};
    int mSelectedRow = -1;
    std::string mPrinterSelected;
};
