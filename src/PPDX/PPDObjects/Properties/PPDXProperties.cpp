// PPDXProperties: the property-page list and its walk.
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"

#include "PPDX/PPDObjects/PPDXProperty.h"

#include <cstring>

PPDXProperties::PPDXProperties() = default;

PPDXProperties::~PPDXProperties() = default;

void PPDXProperties::Add(PPDXProperty* page) {
    if (page)
        mElements.PushBack(page);
}

PPDXProperty* PPDXProperties::First() {
    mCursor = mElements.Begin();
    return SeekPage();
}

PPDXProperty* PPDXProperties::Next() {
    // A cursor with no node (Next called before any First) or one already at End returns null
    // without stepping, so calling Next again after the end keeps returning null.
    if (!mCursor.Node() || mCursor == mElements.End())
        return nullptr;
    ++mCursor;
    return SeekPage();
}

PPDXProperty* PPDXProperties::SeekPage() {
    // Stops on the first non-null element from the cursor onward and leaves the cursor there, so
    // the next Next resumes just after the page it returned.
    for (; mCursor.Node() && mCursor != mElements.End(); ++mCursor) {
        if (auto* page = static_cast<PPDXProperty*>(*mCursor))
            return page;
    }
    return nullptr;
}

PPDXProperty* PPDXProperties::Find(char const* key, bool const& exact) {
    if (!key)
        return nullptr;
    for (PPDXProperty* page = First(); page; page = Next()) {
        char const* keyword = page->Keyword();
        // In substring mode a page whose keyword is null never matches; exact mode compares
        // through the page's operator== instead.
        if (exact ? *page == key : (keyword && std::strstr(keyword, key)))
            return page;
    }
    return nullptr;
}
