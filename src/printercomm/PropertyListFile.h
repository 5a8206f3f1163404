// A property-list file read at construction and saved back: directly on
// system minor version 6, otherwise as a "Command_KWOPrefs" command job that
// the queue-side receiver turns into its cache copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFURL.h"

// How the property list read from the file may be changed.
enum class PropertyListMutability { Immutable, MutableContainers, MutableContainersAndLeaves };

class PropertyListFile {
public:
    // The cache copy the receiver keeps; from minor version 7 on every path
    // constructor reads it.
    static constexpr const char* kCacheCopyPath = "/Library/Caches/KWO/KWO.SolvanePrinterV2.plist";
    static constexpr int32_t kErrorNoXML = -108;

    PropertyListFile(const cf::URL& url, bool writable,
                     PropertyListMutability mutability = PropertyListMutability::Immutable);
    // `fileName` appended to the directory URL as one path component.
    PropertyListFile(const cf::URL& directory, std::string_view fileName, bool writable,
                     PropertyListMutability mutability = PropertyListMutability::Immutable);
    // The path rule: below minor version 7 the user's home followed by `path`;
    // from 7 on always the cache copy.
    PropertyListFile(std::string_view path, bool writable,
                     PropertyListMutability mutability = PropertyListMutability::Immutable);
    virtual ~PropertyListFile();
    PropertyListFile(const PropertyListFile&) = delete;
    PropertyListFile& operator=(const PropertyListFile&) = delete;

    // True only when the file was written directly (minor version 6). Refused
    // when the cache copy exists but the file was not read, so a copy that
    // failed to read is never overwritten; -108 when no XML can be made.
    bool Save(const cf::Array* list);

    const cf::URL* GetURL() const { return mURL.get(); }
    // The property list read (null when the file is missing or unreadable).
    const cf::Object* GetPropertyList() const { return mPropertyList.get(); }
    bool IsWritable() const { return mWritable; }
    bool IsInitialised() const { return mInitialised; }
    int32_t GetError() const { return mError; }
    bool IsLoaded() const { return mLoaded; }
    bool CacheCopyExists() const { return mCacheCopyExists; }

protected:
    cf::Ref<const cf::URL> mURL;
    cf::Ref<const cf::Object> mPropertyList;
    bool mWritable = false;
    bool mInitialised = false;
    int32_t mError = 0;
    bool mLoaded = false;
    bool mCacheCopyExists = false;

private:
    void Read(PropertyListMutability mutability);
};
