/*
 * Splits a command's content at its first two "::DELIMIT::" separators into identifier, address
 * and rest. It then reads the rest the way each request kind needs: dynamic keys, refresh tail or
 * update marker. Parse itself checks only that the identifier has the UUID shape; the address is
 * checked separately.
 */
#include "receiver/CommandHead.h"

#include <array>
#include <cctype>

namespace vexta::receiver {

namespace {

constexpr std::string_view kDynamicKeyMark = ":DK:";
constexpr std::array<std::string_view, 3> kUpdateMarkers = {
    "::UpdatePreviewCount::", "::UpdateColorProfiles::", "::UpdateTintGuardOptions::"};

} // namespace

CommandHead::Status CommandHead::Parse(std::string_view content, CommandHead& head) {
    // Example: "ID::DELIMIT::host::DELIMIT::/p.ppd" gives identifier "ID", address "host" and rest
    // "/p.ppd". With fewer than two separators the content is Malformed.
    size_t first = content.find(kDelimiter);
    if (first == std::string_view::npos)
        return Status::Malformed;
    size_t second = content.find(kDelimiter, first + kDelimiter.size());
    if (second == std::string_view::npos)
        return Status::Malformed;
    std::string_view identifier = content.substr(0, first);
    if (!IsRequestIdentifier(identifier))
        return Status::BadIdentifier;
    // head is written only on Ok; after Malformed or BadIdentifier it is left unchanged.
    head.mIdentifier = identifier;
    head.mAddress = content.substr(first + kDelimiter.size(), second - first - kDelimiter.size());
    head.mRest = content.substr(second + kDelimiter.size());
    return Status::Ok;
}

bool CommandHead::IsRequestIdentifier(std::string_view text) {
    static constexpr std::array<size_t, 4> kDashes = {8, 13, 18, 23};
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Dashes at these positions give the 8-4-4-4-12 groups, and every other character must be
        // a hex digit.
        bool dash = i == kDashes[0] || i == kDashes[1] || i == kDashes[2] || i == kDashes[3];
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

bool CommandHead::IsControllerAddress(std::string_view text) {
    if (text.empty() || text.size() > 253)
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            return false;
    return true;
}

// Each key is the text between one ":DK:" and the next, and the last one runs to the end. Text
// before the first mark is skipped, and so are empty keys. Example: "/a.ppd:DK:x:DK::DK:y" gives
// "x" and "y".
std::vector<std::string> CommandHead::DynamicKeys() const {
    std::vector<std::string> keys;
    size_t at = mRest.find(kDynamicKeyMark);
    while (at != std::string::npos) {
        size_t start = at + kDynamicKeyMark.size();
        size_t next = mRest.find(kDynamicKeyMark, start);
        std::string key = mRest.substr(start, next == std::string::npos ? next : next - start);
        if (!key.empty())
            keys.push_back(std::move(key));
        at = next;
    }
    return keys;
}

std::string CommandHead::RefreshTail() const {
    // Finds the next separator in the rest, that is the third one in the whole content.
    size_t at = mRest.find(kDelimiter);
    return at == std::string::npos ? std::string() : mRest.substr(at + kDelimiter.size());
}

bool CommandHead::UpdateCommand(std::string_view& marker, std::string& argument) const {
    size_t best = std::string::npos;
    for (std::string_view candidate : kUpdateMarkers) {
        size_t at = mRest.find(candidate);
        // The marker found earliest in the rest wins, and the argument is everything after it.
        // marker is left unchanged when none is found.
        if (at < best) {
            best = at;
            marker = candidate;
        }
    }
    if (best == std::string::npos)
        return false;
    argument = mRest.substr(best + marker.size());
    return true;
}

} // namespace vexta::receiver
