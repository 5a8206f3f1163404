// Where the address area keeps the printer's controller address and its
// two-way flag: the panel's data record, or a fake in tests.
#pragma once

#include <string>
#include <string_view>

class PrinterAddressStore {
public:
    virtual ~PrinterAddressStore() = default;
    virtual bool SetSolvanePrinterAddress(std::string_view address, bool bidi) = 0;
    // The address kept for the printer (or the one its queue names).
    virtual std::string GetSolvanePrinterAddress() = 0;
};
