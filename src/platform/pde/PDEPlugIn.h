// A print-dialog extension as the host loads it. A plug-in is a bundle folder
// (see PluginBundle) whose shared library exports one C entry point,
// VextaPDEPlugInCreate: the host calls it with the interface version it was
// built with and gets a new principal object (or null when the plug-in was
// built for another version). The host deletes that object before unloading
// the library.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pde/PDEPanel.h"
#include "platform/pde/PDEPluginCallback.h"

namespace platform::pde {

class PluginBundle;

// Raised whenever one of the interfaces of this folder changes incompatibly.
inline constexpr int kPDEInterfaceVersion = 3;

// Dialog types a host asks panels for.
inline constexpr std::string_view kGeneralPrintDialogTypeID =
    "BDB091F4-E57F-11D3-B5CC-0050E4603277";
inline constexpr std::string_view kGeneralPageSetupDialogTypeID =
    "6E6ED964-B738-11D3-952F-0050E4603277";

// Name of the entry point, for dlsym.
inline constexpr const char* kPDEPlugInEntryPoint = "VextaPDEPlugInCreate";

using PanelList = std::vector<std::unique_ptr<PDEPanel>>;

class PDEPlugIn {
public:
    virtual ~PDEPlugIn() = default;

    // Called once after creation with the plug-in's own bundle, which the host
    // keeps alive as long as the plug-in; false refuses to load.
    virtual bool initWithBundle(const PluginBundle& bundle) = 0;

    // The panels for a dialog of `type`, created with `hostInfo` as their
    // callback: an empty list for a type the plug-in has no panel for, nothing
    // when the panels could not be created.
    virtual std::optional<PanelList> PDEPanelsForType(std::string_view type,
                                                      PDEPluginCallback& hostInfo) = 0;
};

using PDEPlugInCreateFunction = PDEPlugIn* (*)(int hostInterfaceVersion);

} // namespace platform::pde

// The exported entry point's declaration, for plug-ins to define:
//   VEXTA_PDE_EXPORT platform::pde::PDEPlugIn* VextaPDEPlugInCreate(int hostInterfaceVersion) { ...
//   }
#define VEXTA_PDE_EXPORT extern "C" __attribute__((visibility("default")))
