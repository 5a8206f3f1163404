// GroupName: one "*%KWOGroupName" definition, held by the document while it
// parses. A group name only defines a group; the group object is made when a
// parent, group or custom-page-size line refers to it.
#pragma once

#include "KWOUtils/CString.h"

namespace cf {
class String;
}

struct GroupName {
    // Takes over one reference of displayName.
    GroupName(char const* keyword, cf::String const* displayName, bool visible);
    ~GroupName();

    GroupName(GroupName const&) = delete;
    GroupName& operator=(GroupName const&) = delete;

    // The display name in the system encoding, made on first request (a
    // conversion per group name would cost the parse a converter each).
    char const* DisplayNameBytes();

    CString keyword;
    cf::String const* displayName;
    bool visible;

private:
    CString displayNameBytes;
    bool converted = false;
};
