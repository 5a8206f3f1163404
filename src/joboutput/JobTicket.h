// JobTicket: a print session and its print settings, through which a job's
// values reach the print system. PrintSettingsTicket is the plain one.
#pragma once

#include <cstdint>

namespace cf {
class Dictionary;
class String;
} // namespace cf
namespace platform::printing {
class PrintSession;
class PrintSettings;
} // namespace platform::printing

class JobTicket {
public:
    JobTicket(platform::printing::PrintSession* session,
              platform::printing::PrintSettings* settings)
        : mSession(session), mSettings(settings) {}
    virtual ~JobTicket() = default;

    JobTicket(const JobTicket&) = delete;
    JobTicket& operator=(const JobTicket&) = delete;

    // A numeric setting as a 32-bit integer: 0, or -50 without settings or
    // when the key holds no number.
    std::int32_t Get(const cf::String* key, std::int32_t& value) const;
    // Stores every pair of `values` into the settings (the two keys are not used).
    void Set(const cf::String* key1, const cf::String* key2, const cf::Dictionary* values);

    platform::printing::PrintSession* Session() const { return mSession; }
    platform::printing::PrintSettings* Settings() const { return mSettings; }

private:
    platform::printing::PrintSession* mSession = nullptr;
    platform::printing::PrintSettings* mSettings = nullptr;
};
