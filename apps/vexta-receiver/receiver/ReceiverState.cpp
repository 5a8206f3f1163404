#include "receiver/ReceiverState.h"

#include <cctype>

#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"

namespace vexta::receiver {

namespace {

constexpr std::string_view kLocaleKey = "LocaleCode";
constexpr std::string_view kTempNameKey = "PSTempFileName";
constexpr std::string_view kDestinationKey = "PSKWDestination";

std::string StringValue(const cf::Dictionary& dictionary, std::string_view key) {
    const cf::String* value = dictionary.GetValueAs<cf::String>(key);
    return value ? value->ToUTF8() : std::string();
}

} // namespace

std::string ReceiverState::FileName(std::string_view queue) {
    std::string name = ".VextaReceiver-";
    for (char c : queue.substr(0, 128))
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ? c : '_';
    return name + ".plist";
}

ReceiverState::ReceiverState(std::string folder, std::string_view queue) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    mPath = folder + FileName(queue);
    cf::Ref<const cf::Object> stored = cf::ReadPropertyListFile(mPath);
    if (const auto* dictionary = cf::As<cf::Dictionary>(stored.get())) {
        mLocaleCode = StringValue(*dictionary, kLocaleKey);
        mPSTempFileName = StringValue(*dictionary, kTempNameKey);
        mPSKWDestination = StringValue(*dictionary, kDestinationKey);
    }
}

bool ReceiverState::Save(std::string& error) const {
    auto dictionary = cf::Adopt(cf::MutableDictionary::Create());
    auto store = [&](std::string_view key, const std::string& value) {
        if (value.empty())
            return;
        auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
        dictionary->SetValue(key, text.get());
    };
    store(kLocaleKey, mLocaleCode);
    store(kTempNameKey, mPSTempFileName);
    store(kDestinationKey, mPSKWDestination);
    return cf::WritePropertyListFile(*dictionary, mPath, &error);
}

} // namespace vexta::receiver
