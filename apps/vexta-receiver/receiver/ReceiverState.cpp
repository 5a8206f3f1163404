/*
 * Loads and saves one queue's receiver state as a property-list dictionary in the cache folder: a
 * locale code, a destination path and an ordered list of pending user/name pairs. The constructor
 * takes whatever valid parts the file holds and leaves the rest empty. Callers change the state
 * through the setters and the pending-name calls, then Save rebuilds the whole dictionary and
 * hands it to ReplyFileWriter, which replaces the file in one rename. FileName and IsFileName tie
 * the state file's name to the queue name.
 */
#include "receiver/ReceiverState.h"

#include <cctype>

#include "platform/RegularFile.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "receiver/ReplyFileWriter.h"

namespace vexta::receiver {

namespace {

constexpr std::string_view kLocaleKey = "LocaleCode";
constexpr std::string_view kPendingKey = "PendingJobData";
constexpr std::string_view kUserKey = "User";
constexpr std::string_view kNameKey = "Name";
constexpr std::string_view kDestinationKey = "PSKWDestination";
constexpr std::string_view kFilePrefix = ".VextaReceiver-";
constexpr std::string_view kFileSuffix = ".plist";
// Longer queue names are cut to this many characters before mapping, so two names sharing their
// first 128 characters share one state file.
constexpr size_t kMaxQueueCharacters = 128;

std::string StringValue(const cf::Dictionary& dictionary, std::string_view key) {
    const cf::String* value = dictionary.GetValueAs<cf::String>(key);
    return value ? value->ToUTF8() : std::string();
}

bool IsQueueCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
}

} // namespace

std::string ReceiverState::FileName(std::string_view queue) {
    std::string name(kFilePrefix);
    // Example: queue "Office Printer/2" gives ".VextaReceiver-Office_Printer_2.plist".
    for (char c : queue.substr(0, kMaxQueueCharacters))
        name += IsQueueCharacter(c) ? c : '_';
    return name + std::string(kFileSuffix);
}

// Accepts what FileName can produce: the prefix and suffix around at most 128 queue characters, so
// "_" passes but "/" or a space fails.
bool ReceiverState::IsFileName(std::string_view name) {
    if (!name.starts_with(kFilePrefix) || !name.ends_with(kFileSuffix))
        return false;
    name.remove_prefix(kFilePrefix.size());
    name.remove_suffix(kFileSuffix.size());
    if (name.size() > kMaxQueueCharacters)
        return false;
    for (char c : name)
        if (!IsQueueCharacter(c))
            return false;
    return true;
}

ReceiverState::ReceiverState(std::string folder, std::string_view queue)
    : mFolder(std::move(folder)), mFileName(FileName(queue)) {
    if (mFolder.empty() || mFolder.back() != '/')
        mFolder += '/';
    std::string bytes;
    // A missing, oversized or non-regular file leaves the state empty instead of failing; the next
    // Save writes a fresh file.
    if (!platform::ReadWholeRegularFile(mFolder + mFileName, kMaxFileBytes, bytes))
        return;
    cf::Ref<const cf::Object> stored = cf::ReadPropertyList(bytes);
    const auto* dictionary = cf::As<cf::Dictionary>(stored.get());
    // Anything but a dictionary at the top level is ignored the same way.
    if (!dictionary)
        return;
    mLocaleCode = StringValue(*dictionary, kLocaleKey);
    mPSKWDestination = StringValue(*dictionary, kDestinationKey);
    if (const auto* pending = dictionary->GetValueAs<cf::Array>(kPendingKey)) {
        for (size_t i = 0; i < pending->Count(); ++i) {
            const auto* entry = pending->GetValueAtIndexAs<cf::Dictionary>(i);
            if (!entry)
                continue;
            std::string name = StringValue(*entry, kNameKey);
            // Entries without a name are dropped; loading through AddPendingName keeps the
            // kMaxPendingNames cap even when the file holds more.
            if (!name.empty())
                AddPendingName(StringValue(*entry, kUserKey), std::move(name));
        }
    }
}

void ReceiverState::AddPendingName(std::string user, std::string name) {
    mPending.push_back({std::move(user), std::move(name)});
    // Drops from the front, the oldest: with 64 waiting, a 65th name pushes out the first entry.
    while (mPending.size() > kMaxPendingNames)
        mPending.pop_front();
}

std::string ReceiverState::TakePendingName(std::string_view user) {
    // Scans from the front, so the first match is that user's oldest name; the iterator is not
    // touched after erase because the function returns at once.
    for (auto entry = mPending.begin(); entry != mPending.end(); ++entry) {
        if (entry->user != user)
            continue;
        std::string name = std::move(entry->name);
        mPending.erase(entry);
        return name;
    }
    return {};
}

bool ReceiverState::Save(std::string& error) const {
    auto text = [](const std::string& value) {
        return cf::Adopt(cf::String::CreateWithUTF8(value));
    };
    auto dictionary = cf::Adopt(cf::MutableDictionary::Create());
    auto store = [&](cf::MutableDictionary& into, std::string_view key, const std::string& value) {
        auto string = text(value);
        // Empty values are left out; loading reads a missing key as empty, so the round trip gives
        // the same state.
        if (!value.empty() && string)
            into.SetValue(key, string.get());
    };
    store(*dictionary, kLocaleKey, mLocaleCode);
    store(*dictionary, kDestinationKey, mPSKWDestination);
    if (!mPending.empty()) {
        auto pending = cf::Adopt(cf::MutableArray::Create());
        for (const PendingName& entry : mPending) {
            auto user = text(entry.user);
            auto name = text(entry.name);
            // An entry whose strings cannot become CF strings is skipped instead of failing the
            // whole save.
            if (!user || !name)
                continue;
            auto item = cf::Adopt(cf::MutableDictionary::Create());
            item->SetValue(kUserKey, user.get());
            item->SetValue(kNameKey, name.get());
            pending->Append(item.get());
        }
        dictionary->SetValue(kPendingKey, pending.get());
    }
    std::string xml;
    if (!cf::WritePropertyList(*dictionary, xml, &error))
        return false;
    // WriteBytes puts the XML in a temporary file beside the state file and renames it over, so a
    // reader finds the old state or the new one whole.
    return ReplyFileWriter(mFolder).WriteBytes(mFileName, xml, error);
}

} // namespace vexta::receiver
