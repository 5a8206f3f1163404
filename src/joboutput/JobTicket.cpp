/*
 * Reads and writes the print settings a JobTicket holds: Get returns the integer stored under a
 * key, and Set copies a dictionary's pairs into the settings.
 */
#include "joboutput/JobTicket.h"

#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSettings.h"

std::int32_t JobTicket::Get(const cf::String* key, std::int32_t& value) const {
    if (!mSettings || !key)
        return -50;
    const auto* number = cf::As<cf::Number>(mSettings->GetValue(key->ToUTF8()));
    if (!number)
        return -50;
    value = number->Int32Value();
    return 0;
}

void JobTicket::Set(const cf::String*, const cf::String*, const cf::Dictionary* values) {
    if (!mSettings || !values)
        return;
    // Entries whose key is not a string are skipped silently.
    for (const auto& [key, value] : values->Entries())
        if (const auto* name = cf::As<cf::String>(key))
            mSettings->SetValue(name->ToUTF8(), value);
}
