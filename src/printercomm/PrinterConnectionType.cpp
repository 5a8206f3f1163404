// Connection types from the device URI's scheme.
#include "printercomm/PrinterConnectionType.h"

#include "platform/cf/CFURL.h"

namespace {

// Each check copies the scheme anew. A null session, no current printer or an unparsable device
// URI gives no type, and so false.
bool HasScheme(const platform::printing::PrintSession* session, std::string_view scheme) {
    auto type = CopyPrinterConnectionType(session);
    return type && type->EqualsUTF8(scheme);
}

} // namespace

cf::Ref<const cf::String> CopyPrinterConnectionType(const platform::printing::PrintSession* session) {
    if (!session || !session->CurrentPrinter())
        return {};
    auto url = cf::Adopt(cf::URL::CreateWithString(session->CurrentPrinter()->deviceURI));
    if (!url)
        return {};
    return cf::Adopt(cf::String::CreateWithUTF8(url->Scheme()));
}

bool isUSBPrinterConnection(const platform::printing::PrintSession* session) {
    return HasScheme(session, "usb");
}

bool isAppleTalkPrinterConnection(const platform::printing::PrintSession* session) {
    return HasScheme(session, "pap");
}

bool isBonjourPrinterConnection(const platform::printing::PrintSession* session) {
    return HasScheme(session, "mdns");
}

bool isIPPrinterConnection(const platform::printing::PrintSession* session) {
    return HasScheme(session, "ipp");
}
