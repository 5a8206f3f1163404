/*
 * Builds the panel's alerts as PanelAlert values in a fixed field order: string table, message key
 * and English default, informative key and default, first button key and default, second button
 * key and default, and a fault text. The address alert is copied from the address window's model,
 * and the two-way and fault alerts come from one shared table.
 */
#include "panel/PanelAlerts.h"

#include "printercomm/BonjourModuleModel.h"

namespace {
// String table shared by the two-way, setup fault and job data fault alerts.
constexpr const char* kBidiTable = "BidiStrings";
} // namespace

// The address window's alert, so both say the same.
PanelAlert InvalidAddressAlert() {
    // The model's seven fields are copied in order; the second button key, its default and the
    // fault text are left empty.
    AddressAlert alert = BonjourModuleModel::InvalidAddressAlert();
    return {alert.table,
            alert.messageKey,
            alert.messageDefault,
            alert.informativeKey,
            alert.informativeDefault,
            alert.buttonKey,
            alert.buttonDefault,
            "",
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
            "Cancel",
            ""};
}

// The fault text is passed through unchanged as the last field; the two-way alert leaves it empty.
PanelAlert SetUpFaultAlert(const std::string& fault) {
    return {kBidiTable,
            "SETUP_FAULT_S",
            "The print system cannot pass the Vexta controller's answers to this dialog",
            "SETUP_FAULT_L",
            "Ask your administrator to run \u201cvexta doctor\u201d. Select Continue to access "
            "Vexta options without Two-Way Communication.",
            "CONTINUE",
            "Continue",
            "CANCEL",
            "Cancel",
            fault};
}

PanelAlert JobDataFaultAlert(const std::string& fault) {
    return {kBidiTable,
            "JOBDATA_FAULT_S",
            "This document would print without its Vexta settings",
            "JOBDATA_FAULT_L",
            "The print system cannot pass the watermark, the job notes and the other Vexta "
            "settings to the printer. Ask your administrator to run \u201cvexta doctor\u201d.",
            "PRINT_ANYWAY",
            "Print Anyway",
            "CANCEL",
            "Cancel",
            fault};
}
