// The connection type of the current printer: the scheme of its device URI.
#pragma once

#include "platform/cf/CFString.h"
#include "platform/printing/PrintSession.h"

// The scheme of the session's current printer's device URI, exactly as
// written; null without a session, a printer or a readable URI.
cf::Ref<const cf::String> CopyPrinterConnectionType(const platform::printing::PrintSession* session);

// Exact, case-sensitive comparisons of that scheme.
bool isUSBPrinterConnection(const platform::printing::PrintSession* session);       // "usb"
bool isAppleTalkPrinterConnection(const platform::printing::PrintSession* session); // "pap"
bool isBonjourPrinterConnection(const platform::printing::PrintSession* session);   // "mdns"
bool isIPPrinterConnection(const platform::printing::PrintSession* session);        // "ipp"
