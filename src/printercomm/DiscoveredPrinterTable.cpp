/*
 * Keeps the rows as two parallel vectors, names and addresses, with one entry per row at the same
 * index. Update merges the printers present now into the current order. A header click sorts both
 * vectors together through an index permutation. After either, the selection is looked up again by
 * printer name, so it stays on the same printer, or clears when that printer is gone. One
 * direction flag serves both columns and flips on each click.
 */
#include "printercomm/DiscoveredPrinterTable.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

namespace {

// The four octets of a dotted IPv4 address as one number; nothing for any
// other text.
std::optional<std::uint32_t> AddressNumber(std::string_view text) {
    std::uint32_t value = 0;
    int parts = 0;
    std::size_t at = 0;
    while (parts < 4) {
        std::size_t digits = 0;
        unsigned octet = 0;
        // Each octet takes at most three digits. "1234.0.0.1" stops after "123" and then fails for
        // want of a dot, while "010" reads as 10.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 3) {
            octet = octet * 10 + static_cast<unsigned>(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || octet > 255)
            return std::nullopt;
        value = (value << 8) | octet;
        ++parts;
        if (parts < 4) {
            if (at >= text.size() || text[at] != '.')
                return std::nullopt;
            ++at;
        }
    }
    if (at != text.size())
        return std::nullopt;
    return value;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int DiscoveredPrinterTable::CompareNames(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Only ASCII letters are folded. Bytes are compared unsigned, so bytes above 127 sort
        // after all ASCII.
        auto ca = static_cast<unsigned char>(Lower(a[i]));
        auto cb = static_cast<unsigned char>(Lower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With a common prefix the shorter name comes first: "Lab" sorts before "lab2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int DiscoveredPrinterTable::CompareAddresses(std::string_view a, std::string_view b) {
    auto na = AddressNumber(a), nb = AddressNumber(b);
    if (na && nb)
        return *na == *nb ? 0 : (*na < *nb ? -1 : 1);
    // Anything that is not a dotted address sorts after those that are.
    if (na || nb)
        return na ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

void DiscoveredPrinterTable::Reset() {
    mNames.clear();
    mAddresses.clear();
    mAscendingSort = true;
    mIndicators[0] = mIndicators[1] = kNoIndicator;
    Select(-1);
}

bool DiscoveredPrinterTable::Update(const std::vector<Row>& present) {
    std::vector<std::string> names, addresses;
    // Example: rows [A, B] with present [B, C] give [B, C]. B keeps its place and takes its new
    // address, A leaves, and C is appended in the order `present` gives it.
    for (std::size_t i = 0; i < mNames.size(); ++i) {
        auto still = std::find_if(present.begin(), present.end(),
                                  [&](const Row& row) { return row.name == mNames[i]; });
        if (still != present.end()) {
            names.push_back(still->name);
            addresses.push_back(still->address);
        }
    }
    for (const Row& row : present)
        if (std::find(names.begin(), names.end(), row.name) == names.end()) {
            names.push_back(row.name);
            addresses.push_back(row.address);
        }
    if (names == mNames && addresses == mAddresses)
        return false;
    // The selected name is taken before the vectors are replaced, because Select reads the name at
    // the new row.
    std::string selected = mSelectedRow >= 0 ? mPrinterSelected : std::string();
    mNames = std::move(names);
    mAddresses = std::move(addresses);
    // A column has an indicator only after the user sorted by it. Its stored direction is applied
    // again so new rows land in order rather than at the end.
    for (Column column : {kNameColumn, kAddressColumn})
        if (mIndicators[column] != kNoIndicator)
            Sort(column, mIndicators[column] == kAscendingIndicator);
    // The selection follows its printer.
    auto at = std::find(mNames.begin(), mNames.end(), selected);
    Select(selected.empty() || at == mNames.end() ? -1 : static_cast<int>(at - mNames.begin()));
    return true;
}

std::string DiscoveredPrinterTable::objectValue(Column column, int row) const {
    if (row < 0 || row >= numberOfRows())
        return {};
    return column == kNameColumn ? mNames[row] : mAddresses[row];
}

void DiscoveredPrinterTable::Sort(Column column, bool ascending) {
    std::vector<std::size_t> order(mNames.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal rows keep their order through the row number: std::stable_sort
    // warns under clang 19 with this libstdc++ (its deprecated temporary buffer).
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int c = column == kNameColumn ? CompareNames(mNames[a], mNames[b])
                                      : CompareAddresses(mAddresses[a], mAddresses[b]);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return a < b;
    });
    std::vector<std::string> names, addresses;
    for (std::size_t i : order) {
        names.push_back(mNames[i]);
        addresses.push_back(mAddresses[i]);
    }
    mNames = std::move(names);
    mAddresses = std::move(addresses);
}

void DiscoveredPrinterTable::didClickTableColumn(Column column) {
    std::string selected = mSelectedRow >= 0 ? mPrinterSelected : std::string();
    // The first click on either column sorts ascending and the next click on any column sorts
    // descending, so clicking Name and then Address sorts the addresses descending.
    Sort(column, mAscendingSort);
    mIndicators[column] = mAscendingSort ? kAscendingIndicator : kDescendingIndicator;
    mIndicators[column == kNameColumn ? kAddressColumn : kNameColumn] = kNoIndicator;
    mAscendingSort = !mAscendingSort;
    auto at = std::find(mNames.begin(), mNames.end(), selected);
    Select(selected.empty() || at == mNames.end() ? -1 : static_cast<int>(at - mNames.begin()));
}

DiscoveredPrinterTable::SortIndicator DiscoveredPrinterTable::Indicator(Column column) const {
    return mIndicators[column];
}

void DiscoveredPrinterTable::Select(int row) {
    if (row < 0 || row >= numberOfRows()) {
        mSelectedRow = -1;
        mPrinterSelected.clear();
        return;
    }
    mSelectedRow = row;
    mPrinterSelected = mNames[row];
}

int DiscoveredPrinterTable::FindAddress(std::string_view address) const {
    // Matches exact text; with a duplicate address the lower row wins.
    for (std::size_t i = 0; i < mAddresses.size(); ++i)
        if (mAddresses[i] == address)
            return static_cast<int>(i);
    return -1;
}
