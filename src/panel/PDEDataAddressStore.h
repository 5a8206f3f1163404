// The panel's data record as the address area's store.
#pragma once

#include "printercomm/PrinterAddressStore.h"

class PDEData;

class PDEDataAddressStore : public PrinterAddressStore {
public:
    explicit PDEDataAddressStore(PDEData* data) : mData(data) {}
    bool SetSolvanePrinterAddress(std::string_view address, bool bidi) override;
    std::string GetSolvanePrinterAddress() override;

private:
    PDEData* mData;
};
