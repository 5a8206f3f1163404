// GroupName: a "*%KWOGroupName" definition held during the parse.
#include "PPDX/PPDObjects/GroupName.h"

#include "platform/cf/CFString.h"

GroupName::GroupName(char const* keyword, cf::String const* displayName, bool visible)
    : keyword(keyword ? keyword : ""), displayName(displayName), visible(visible) {}

GroupName::~GroupName() { cf::Release(displayName); }
