// The bundle's printer list file.
#include "printercomm/PrinterListFile.h"

#include "platform/cf/CFDictionary.h"

// A list whose root is not a dictionary is treated like one without the entry.
PrinterListFile::PrinterListFile(const cf::URL& directory, PropertyListMutability mutability)
    : PropertyListFile(directory, kFileName, false, mutability) {
    auto* root = cf::As<cf::Dictionary>(GetPropertyList());
    const cf::Object* names = root ? root->GetValue(kPCFileNameKey) : nullptr;
    mPCFileName = cf::Ref<const cf::Object>::Retained(names);
    // Read set this flag from the URL alone; the entry is required too.
    if (!names)
        mInitialised = false;
}
