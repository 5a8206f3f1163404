// GroupName: one "*%KWOGroupName" definition, held by the document while it
// parses. A group name only defines a group; the group object is made when a
// parent, group or custom-page-size line refers to it.
#pragma once

#include <optional>
#include <string>

namespace cf {
class String;
}

struct GroupName {
    // Takes over one reference of displayName.
    GroupName(char const* keyword, cf::String const* displayName, bool visible);
    ~GroupName();

    GroupName(GroupName const&) = delete;
    GroupName& operator=(GroupName const&) = delete;

    std::string keyword;
    cf::String const* displayName;
    // A translation whose display name is made only when a group made of
    // this record is first asked for it.
    std::optional<std::string> translation;
    bool visible;
};
