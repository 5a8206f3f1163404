// GroupName: one "*%KWOGroupName" definition, held by the document while it
// parses. A group name only defines a group; the group object is made when a
// parent, group or custom-page-size line refers to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cf {
class String;
}

struct GroupName {
    // Takes over one reference of displayName.
    GroupName(char const* keyword, cf::String const* displayName, bool visible);
    ~GroupName();

    GroupName(GroupName const&) = delete;
    GroupName& operator=(GroupName const&) = delete;

    char const* Keyword() const { return mText.c_str(); }
    std::string_view KeywordView() const { return {mText.data(), mKeywordLength}; }
    // Keeps a translation whose display name is made only when a group made
    // of this record is first asked for it.
    void DeferTranslation(std::string_view bytes);
    // The deferred translation, or null.
    char const* Translation() const {
        return mText.size() > mKeywordLength ? mText.c_str() + mKeywordLength + 1 : nullptr;
    }

    cf::String const* displayName;
    bool visible;

private:
    // The keyword, then, while a translation waits, a NUL and its bytes.
    std::string mText;
    std::size_t mKeywordLength;
};
