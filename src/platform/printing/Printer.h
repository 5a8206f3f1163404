// A print queue as the print system reports it, the stand-in for PMPrinter.
#pragma once

#include <string>

namespace platform::printing {

// IPP printer-state values (PMPrinterState).
enum class PrinterState { Idle = 3, Processing = 4, Stopped = 5 };

struct Printer {
    std::string queueName;    // PMPrinterGetID
    std::string deviceURI;    // PMPrinterCopyDeviceURI
    std::string ppdPath;      // PMPrinterCopyDescriptionURL(kPMPPDDescriptionType), a local file
    std::string makeAndModel; // PMPrinterGetMakeAndModelName
    PrinterState state = PrinterState::Idle;
    std::string stateMessage; // "printer-state-message" of PMPrinterCopyState
};

} // namespace platform::printing
