// GroupName: a "*%KWOGroupName" definition held during the parse.
#include "PPDX/PPDObjects/GroupName.h"

#include "platform/cf/CFString.h"

// Members are initialized in declaration order, so mKeywordLength measures the copy already in
// mText. A null keyword becomes "".
GroupName::GroupName(char const* keyword, cf::String const* displayName, bool visible)
    : displayName(displayName), visible(visible), mText(keyword ? keyword : ""),
      mKeywordLength(mText.size()) {}

// The string is first cut back to the keyword alone, so a second call replaces the earlier
// translation instead of appending to it.
void GroupName::DeferTranslation(std::string_view bytes) {
    mText.resize(mKeywordLength);
    mText += '\0';
    mText.append(bytes);
}

GroupName::~GroupName() {
    cf::Release(displayName);
}
