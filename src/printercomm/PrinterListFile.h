// "PrinterList.plist" in a folder of the plug-in bundle: the PPD file names
// the panel serves, under "PCFILENAME". Not initialised without that entry.
#pragma once

#include "platform/cf/CFBase.h"
#include "printercomm/PropertyListFile.h"

class PrinterListFile : public PropertyListFile {
public:
    static constexpr const char* kFileName = "PrinterList.plist";
    static constexpr const char* kPCFileNameKey = "PCFILENAME";

    PrinterListFile(const cf::URL& directory,
                    PropertyListMutability mutability = PropertyListMutability::Immutable);

    // The "PCFILENAME" value (a name or a list of names), or null.
    const cf::Object* GetPCFileName() const { return mPCFileName.get(); }

private:
    cf::Ref<const cf::Object> mPCFileName;
};
