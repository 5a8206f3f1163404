/*
 * Forwards the address store's calls to the panel's data record; with no record, setting returns
 * false and getting returns an empty string without asking for the two-way flag.
 */
#include "panel/PDEDataAddressStore.h"

#include "panel/PDEData.h"

bool PDEDataAddressStore::SetSolvanePrinterAddress(std::string_view address, bool bidi) {
    return mData && mData->SetSolvanePrinterAddress(address, bidi);
}

std::string PDEDataAddressStore::GetSolvanePrinterAddress() {
    return mData ? mData->GetSolvanePrinterAddress() : std::string();
}
