// A plug-in for the loader tests. It offers one panel for the print dialog;
// the panel's name comes from its bundle's string table and its kind tells
// what it read from the host: the print settings' "PCFILENAME" and the
// printer's queue name. Info key "StubRefusesToStart" makes it refuse to load.
#include <memory>

#include "platform/cf/CFBoolean.h"
#include "platform/pde/PDEPlugIn.h"
#include "platform/pde/PluginBundle.h"

namespace {

using namespace platform::pde;

class StubPanel : public PDEPanel {
public:
    StubPanel(const PluginBundle& bundle, PDEPluginCallback& callback)
        : mBundle(bundle), mCallback(callback) {}

    std::string panelName() override {
        return mBundle.LocalizedString("PDE Panel Title", {}, "Stub");
    }
    std::string panelKind() override {
        std::string kind = mBundle.Identifier();
        if (auto* settings = mCallback.printSettings())
            kind += "|" + settings->GetString("PCFILENAME").value_or("-");
        if (auto printer = mCallback.PMPrinter())
            kind += "|" + printer->queueName;
        return kind;
    }
    void* panelView() override { return nullptr; }
    void willShow() override {}
    bool shouldHide() override { return true; }
    bool saveValuesAndReturnError(std::string*) override {
        mCallback.printSettings()->SetString("StubSaved", "yes");
        return true;
    }
    bool restoreValuesAndReturnError(std::string*) override { return true; }
    std::vector<std::string> supportedPPDOptionKeys() override {
        return mBundle.SupportedPPDKeys();
    }
    bool shouldPrint() override { return true; }
    void printWindowWillClose(bool) override {}

private:
    const PluginBundle& mBundle;
    PDEPluginCallback& mCallback;
};

class StubPlugIn : public PDEPlugIn {
public:
    bool initWithBundle(const PluginBundle& bundle) override {
        if (auto* refuse = cf::As<cf::Boolean>(bundle.GetInfoValue("StubRefusesToStart"));
            refuse && refuse->Value())
            return false;
        mBundle = &bundle;
        return true;
    }
    std::optional<PanelList> PDEPanelsForType(std::string_view type,
                                              PDEPluginCallback& hostInfo) override {
        PanelList panels;
        if (type == kGeneralPrintDialogTypeID)
            panels.push_back(std::make_unique<StubPanel>(*mBundle, hostInfo));
        return panels;
    }

private:
    const PluginBundle* mBundle = nullptr;
};

} // namespace

VEXTA_PDE_EXPORT platform::pde::PDEPlugIn* VextaPDEPlugInCreate(int hostInterfaceVersion) {
    if (hostInterfaceVersion != platform::pde::kPDEInterfaceVersion)
        return nullptr;
    return new StubPlugIn;
}
