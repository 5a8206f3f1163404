// PPDXProperties: the list of property pages with a built-in cursor. Display
// options do not apply. The list never deletes its pages; the document does.
#pragma once

#include "KWOUtils/PointerList.h"

#include <cstdint>

class PPDXProperty;

class PPDXProperties {
public:
    PPDXProperties();
    virtual ~PPDXProperties();

    PPDXProperties(PPDXProperties const&) = delete;
    PPDXProperties& operator=(PPDXProperties const&) = delete;

    // Appends the page; null is ignored.
    void Add(PPDXProperty* page);
    uint64_t Count() const { return mElements.Size(); }
    bool Empty() const { return mElements.Empty(); }

    // The first / following page; null at the end.
    PPDXProperty* First();
    PPDXProperty* Next();

    // The first page whose keyword equals key (exact) or holds it as a byte
    // substring. It walks with First/Next, so an outer walk starts over. Null
    // for none or for a null key.
    PPDXProperty* Find(char const* key, bool const& exact);

private:
    PPDXProperty* SeekPage();

    PointerList mElements;
    PointerListItr mCursor;
};
