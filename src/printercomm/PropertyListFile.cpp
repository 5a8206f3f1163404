// Property-list files: reading, and saving by the system's rule.
#include "printercomm/PropertyListFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "platform/printing/PrintSession.h"

namespace {

// Command name sent with the XML when saving on any minor version other than 6.
constexpr const char* kSaveCommand = "Command_KWOPrefs";

// HOME when set and non-empty, else the user database entry for the real user ID, else empty,
// which leaves the path rule's suffix as a relative path.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
        return user->pw_dir;
    return "";
}

// A copy whose containers (and, with leaves, strings) can be changed.
cf::Ref<const cf::Object> MutableCopy(const cf::Object* object, bool leaves) {
    // Arrays and dictionaries are always rebuilt, recursing into their values, so every nested
    // container becomes mutable too.
    if (auto* array = cf::As<cf::Array>(object)) {
        auto copy = cf::Adopt(cf::MutableArray::Create());
        for (const cf::Object* value : array->Values())
            copy->Append(MutableCopy(value, leaves).get());
        return copy;
    }
    if (auto* dictionary = cf::As<cf::Dictionary>(object)) {
        auto copy = cf::Adopt(cf::MutableDictionary::Create());
        for (const auto& [key, value] : dictionary->Entries())
            copy->SetValue(key, MutableCopy(value, leaves).get());
        return copy;
    }
    if (auto* string = cf::As<cf::String>(object); string && leaves)
        return cf::Adopt(cf::MutableString::CreateMutableCopy(*string));
    // Other leaves, and strings when leaves is false, are shared with the source rather than
    // copied.
    return cf::Ref<const cf::Object>::Retained(object);
}

} // namespace

PropertyListFile::PropertyListFile(const cf::URL& url, bool writable,
                                   PropertyListMutability mutability)
    : mURL(cf::Ref<const cf::URL>::Retained(&url)), mWritable(writable) {
    Read(mutability);
}

PropertyListFile::PropertyListFile(const cf::URL& directory, std::string_view fileName,
                                   bool writable, PropertyListMutability mutability)
    : mURL(directory.CreateCopyAppendingPathComponent(fileName)), mWritable(writable) {
    Read(mutability);
}

PropertyListFile::PropertyListFile(std::string_view path, bool writable,
                                   PropertyListMutability mutability)
    : mWritable(writable) {
    // Checked on every version, since Save uses it to refuse writing over a cache copy that exists
    // but was not read.
    std::string cacheCopy = platform::ResolvePath(kCacheCopyPath);
    mCacheCopyExists = access(cacheCopy.c_str(), F_OK) == 0;
    // With HOME "/h" and path "/p.plist" the file is "/h/p.plist"; the path is appended as is, so
    // it needs its own leading separator.
    std::string file =
        platform::SystemMinorVersion() < 7 ? HomeFolder() + std::string(path) : cacheCopy;
    mURL.reset(cf::URL::CreateWithFileSystemPath(file));
    Read(mutability);
    platform::Log(mLoaded ? "PropertyListFile Exists" : "PropertyListFile doesnt Exists");
}

PropertyListFile::~PropertyListFile() = default;

void PropertyListFile::Read(PropertyListMutability mutability) {
    // Initialised means only that a URL exists; a missing or unreadable file still leaves it true,
    // with mLoaded false.
    mInitialised = static_cast<bool>(mURL);
    if (!mURL || !mURL->IsFileURL())
        return;
    std::error_code missing;
    // The error_code form never throws: a missing file and a failed check both just return without
    // loading.
    if (!std::filesystem::is_regular_file(mURL->Path(), missing))
        return;
    std::string error;
    auto list = cf::ReadPropertyListFile(mURL->Path(), &error);
    if (!list) {
        platform::Log("Property list file unreadable: %s", error.c_str());
        return;
    }
    // Immutable keeps the list as read; otherwise MutableCopy rebuilds it, and converts strings
    // too only for MutableContainersAndLeaves.
    if (mutability == PropertyListMutability::Immutable)
        mPropertyList = list;
    else
        mPropertyList = MutableCopy(
            list.get(), mutability == PropertyListMutability::MutableContainersAndLeaves);
    mLoaded = true;
}

bool PropertyListFile::Save(const cf::Array* list) {
    // Cleared first so a code from an earlier call is not reported.
    mError = 0;
    if (!mLoaded && mCacheCopyExists) {
        platform::Log("Property list not saved: the cache copy exists but was not read");
        return false;
    }
    std::string xml;
    if (!list || !cf::WritePropertyList(*list, xml)) {
        mError = kErrorNoXML;
        return false;
    }
    // Only minor version 6 writes the file itself; every other version, lower ones included, goes
    // through the print command.
    if (platform::SystemMinorVersion() == 6) {
        if (!mURL || !mURL->IsFileURL())
            return false;
        std::string path = mURL->Path();
        // A fresh home has no preferences folder yet.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        std::string error;
        if (!cf::WritePropertyListFile(*list, path, &error)) {
            platform::Log("Property list not saved: %s", error.c_str());
            return false;
        }
        return true;
    }

    // Without a current printer there is no queue to carry the command.
    platform::printing::PrintSession* session = platform::printing::CurrentPrintSession();
    if (!session || !session->CurrentPrinter()) {
        platform::Log("Property list not sent: no current printer");
        return false;
    }
    // The session's print system: a plug-in's own copy of the process-wide
    // one would be the local system whatever the host prints with.
    int status = session->System().SendCommand(*session->CurrentPrinter(), kSaveCommand, xml);
    if (status != 0)
        platform::Log("Property list not sent: %d", status);
    // Even a sent command yields false: only the direct write reports success.
    return false;
}
