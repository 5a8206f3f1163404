// PPDXScrollPane: the one scroll pane of a property page; it lists the
// page's roll-downs. The list object is owned; the roll-downs belong to the
// document's group list.
#pragma once

#include "PPDX/PPDObjects/PPDXGroup.h"

#include <memory>

class PPDXGroups;

class PPDXScrollPane : public PPDXGroup {
public:
    PPDXScrollPane();
    PPDXScrollPane(char const* keyword, cf::String const* userName, bool visible);
    PPDXScrollPane(Settings& settings, int const& itemNumber);
    ~PPDXScrollPane() override;

    // The element's items and the "ScPn" marker (the roll-downs save themselves).
    std::int32_t Save(Settings& settings, int const& itemNumber) override;

    // The pane's roll-downs; null only when the list could not be made.
    PPDXGroups* RollDowns() const { return mRollDowns.get(); }

private:
    std::unique_ptr<PPDXGroups> mRollDowns;
};
