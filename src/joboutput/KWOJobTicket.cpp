/*
 * Collects a job's PostScript injection entries and saves them for the print system. The entries
 * live in one flat array of pairs, each a site number followed by its bytes. Add appends pairs,
 * KeepFeature removes suppression pairs, and Entries and EntryCount read them back. Save
 * serializes the array to an XML property list; when the system's minor version is below 7 it
 * creates a uniquely named file for it, and it records the file name in the print settings under
 * the ticket's key.
 */
#include "joboutput/KWOJobTicket.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/PrintSettingsTicket.h"
#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFData.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFUUID.h"
#include "platform/cf/PropertyList.h"
#include "platform/printing/PrintSettings.h"

namespace {

// Creates the file only when nothing (not even a link) has the name, readable
// by the print system, writable by its owner alone.
bool WriteExclusive(const std::string& path, std::string_view bytes) {
    // O_EXCL together with O_NOFOLLOW makes open fail whenever the name exists, even as a link;
    // fchmod then sets 0644 whatever the umask is.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool good = fchmod(fd, 0644) == 0;
    std::size_t done = 0;
    // Short writes resume where they stopped and interrupted writes are retried; a zero-byte write
    // counts as failure, so the loop cannot spin.
    while (good && done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            good = false;
        else
            done += static_cast<std::size_t>(wrote);
    }
    // A failed close fails the call too. errno is kept across unlink so the caller reports the
    // write error, not the unlink's.
    good = close(fd) == 0 && good;
    if (!good) {
        int error = errno;
        unlink(path.c_str());
        errno = error;
    }
    return good;
}

} // namespace

// The key is copied, and the entry array exists before the first Add.
KWOJobTicket::KWOJobTicket(PrintSettingsTicket* settingsTicket,
                           platform::printing::PrintSettings* settings, const cf::String* key)
    : JobTicket(nullptr, settings), mSettingsTicket(settingsTicket),
      mKey(key ? cf::String::CreateCopy(*key) : nullptr) {
    Create();
}

KWOJobTicket::~KWOJobTicket() = default;

void KWOJobTicket::Create() {
    mEntries.reset(cf::MutableArray::Create());
}

// A null buffer is accepted only with length 0. The two appends keep the array in pairs, which
// KeepFeature, Entries and EntryCount rely on.
void KWOJobTicket::Add(PostScriptInjectionSite site, const void* bytes, std::size_t length) {
    if (!mEntries || (!bytes && length))
        return;
    auto number = cf::Adopt(cf::Number::Create(site));
    auto data = cf::Adopt(cf::Data::Create(bytes, length));
    mEntries->Append(number.get());
    mEntries->Append(data.get());
}

void KWOJobTicket::Add(PostScriptInjectionSite site, PPDXControl* control) {
    if (!control)
        return;
    long length = control->PostScript(nullptr);
    if (length >= 0 && static_cast<std::size_t>(length) <= kMaxControlCode) {
        unsigned char code[kMaxControlCode + 1] = {};
        length = control->PostScript(code);
        if (length >= 0 && static_cast<std::size_t>(length) <= kMaxControlCode) {
            Add(site, code, static_cast<std::size_t>(length));
            return;
        }
    }
    // The print system's own code for the option is then all the job has.
    const char* keyword = control->Keyword() ? control->Keyword() : "";
    // Code that is too long or fails is dropped, and this keyword's suppression entries are
    // removed so the print system's own code for it stays. The log shows the last length reported.
    std::size_t kept = KeepFeature(keyword);
    platform::Log("The code of %s (%ld bytes) is over %zu bytes and is left out%s", keyword, length,
                  kMaxControlCode, kept ? "; the print system's own code for it is kept" : "");
}

std::size_t KWOJobTicket::KeepFeature(std::string_view keyword) {
    std::size_t removed = 0;
    // After a removal i stays put because the later pairs shift down; the data element goes first
    // so that i still names the site.
    for (std::size_t i = 0; mEntries && i + 1 < mEntries->Count();) {
        const auto* site = mEntries->GetValueAtIndexAs<cf::Number>(i);
        const auto* data = mEntries->GetValueAtIndexAs<cf::Data>(i + 1);
        if (site && site->Int64Value() == kSiteSuppressFeature && data && data->View() == keyword) {
            mEntries->RemoveValueAtIndex(i + 1);
            mEntries->RemoveValueAtIndex(i);
            ++removed;
        } else {
            i += 2;
        }
    }
    return removed;
}

void KWOJobTicket::SavePPDForAllKeys(KWOPPD* document, const cf::String* key) {
    if (!document || !mSettingsTicket)
        return;
    auto values = cf::Adopt(document->CopyAllValues());
    if (values)
        mSettingsTicket->Set(key, key, values.get());
}

std::string KWOJobTicket::CreateRandomFileName(const char* prefix, char* buffer) {
    auto uuid = cf::Adopt(cf::CreateUUIDString());
    std::string name = std::string(prefix ? prefix : "") + (uuid ? uuid->ToUTF8() : "");
    if (buffer) {
        // The buffer must hold kMaxFileNameBytes. A longer name is cut to one byte less plus the
        // terminator, while the returned string stays whole.
        std::size_t length = name.size() < kMaxFileNameBytes ? name.size() : kMaxFileNameBytes - 1;
        std::memcpy(buffer, name.data(), length);
        buffer[length] = '\0';
    }
    return name;
}

const cf::Data* KWOJobTicket::Save() {
    if (!mEntries || mEntries->Count() == 0)
        return nullptr;
    // Dropped first, so a failed serialization leaves no stale data behind.
    mData.reset();
    std::string xml;
    std::string error;
    if (!cf::WritePropertyList(*mEntries, xml, &error)) {
        platform::Log("Job data cannot be serialized: %s", error.c_str());
        return nullptr;
    }
    mData.reset(cf::Data::Create(xml));

    bool stored = true;
    if (platform::SystemMinorVersion() < 7) {
        mFileName = CreateRandomFileName(kTempPrefix);
        std::string path = platform::ResolvePath(mFileName);
        if (!WriteExclusive(path, xml)) {
            platform::Log("Job data file %s cannot be created: %s", path.c_str(),
                          std::strerror(errno));
            stored = false;
        }
    } else {
        mFileName = CreateRandomFileName(kCachePrefix);
    }
    // The name reaches the settings only when no file was needed or the file was created; the data
    // is returned even when the write failed.
    if (stored && Settings() && mKey)
        Settings()->SetString(mKey->ToUTF8(), mFileName);
    return mData.get();
}

std::vector<JobDataEntry> KWOJobTicket::Entries() const {
    std::vector<JobDataEntry> entries;
    if (!mEntries)
        return entries;
    std::string reason;
    // When the file reader refuses the array, the raw pairs are listed instead, with site 0 or
    // empty bytes for elements of the wrong type.
    if (auto parsed = JobDataFile::FromArray(*mEntries, reason))
        return *parsed;
    // Entries at sites the file reader would refuse are still shown.
    for (std::size_t i = 0; i + 1 < mEntries->Count(); i += 2) {
        const auto* site = mEntries->GetValueAtIndexAs<cf::Number>(i);
        const auto* data = mEntries->GetValueAtIndexAs<cf::Data>(i + 1);
        entries.push_back({site ? site->Int32Value() : 0, data ? std::string(data->View()) : ""});
    }
    return entries;
}

std::size_t KWOJobTicket::EntryCount() const {
    // An odd trailing element is not counted: 5 elements give 2 entries.
    return mEntries ? mEntries->Count() / 2 : 0;
}
