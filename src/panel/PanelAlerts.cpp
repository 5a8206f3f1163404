#include "panel/PanelAlerts.h"

#include "printercomm/BonjourModuleModel.h"

namespace {
constexpr const char* kBidiTable = "BidiStrings";
} // namespace

// The address window's alert, so both say the same.
PanelAlert InvalidAddressAlert() {
    AddressAlert alert = BonjourModuleModel::InvalidAddressAlert();
    return {alert.table,
            alert.messageKey,
            alert.messageDefault,
            alert.informativeKey,
            alert.informativeDefault,
            alert.buttonKey,
            alert.buttonDefault,
            "",
            ""};
}

PanelAlert BiDiAlert() {
    return {kBidiTable,
            "BIDI_SPOOLER_DELAY_S",
            "Two-Way Communication with the Vexta controller cannot be established",
            "BIDI_SPOOLER_DELAY_L",
            "Select Continue to access Vexta options without Two-Way Communication. Select "
            "Cancel to exit and try your connection again later.",
            "CONTINUE",
            "Continue",
            "CANCEL",
            "Cancel"};
}
