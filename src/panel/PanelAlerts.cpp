#include "panel/PanelAlerts.h"

namespace {
constexpr const char* kBidiTable = "BidiStrings";
} // namespace

PanelAlert InvalidAddressAlert() {
    return {kBidiTable,
            "INVALID_IP_ADDRESS",
            "You have entered an invalid IP Address or DNS Name",
            "PRESS_OKAY",
            "Press OK to enter a new IP Address or DNS Name.",
            "OK",
            "OK",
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
