// The standard head of a request's content: identifier "::DELIMIT::" address
// "::DELIMIT::" PPD path, followed directly by the request's tail; and the
// checks every field of it must pass before it is used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexta::receiver {

inline constexpr std::string_view kDelimiter = "::DELIMIT::";

class CommandHead {
public:
    enum class Status { Ok, Malformed, BadIdentifier };

    // Splits the head; the address is taken as it is (see IsControllerAddress).
    static Status Parse(std::string_view content, CommandHead& head);

    // UUID text: 8-4-4-4-12 hexadecimal digits, either case.
    static bool IsRequestIdentifier(std::string_view text);
    // A host name or IPv4 address: 1 to 253 letters, digits, "-" and ".".
    static bool IsControllerAddress(std::string_view text);

    const std::string& Identifier() const { return mIdentifier; }
    const std::string& Address() const { return mAddress; }
    // PPD path and tail, as they follow the second separator.
    const std::string& Rest() const { return mRest; }

    // Full request: PPD path, then the dynamic keys each introduced by ":DK:".
    std::vector<std::string> DynamicKeys() const;
    // Refresh request: the text after a third separator, or empty.
    std::string RefreshTail() const;
    // Update command: the marker found ("::UpdatePreviewCount::" and the
    // others) and the argument after it; false when the rest holds none.
    bool UpdateCommand(std::string_view& marker, std::string& argument) const;

private:
    std::string mIdentifier;
    std::string mAddress;
    std::string mRest;
};

} // namespace vexta::receiver
