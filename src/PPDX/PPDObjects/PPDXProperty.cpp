// PPDXProperty: a property page and its saved show flags.
#include "PPDX/PPDObjects/PPDXProperty.h"

#include "core/Settings.h"

namespace {

// A 4-byte flag saved under (tag, id); 0 when missing or of another size.
std::int32_t ReadFlag(Settings& settings, std::uint32_t tag, std::uint32_t id) {
    std::uint32_t size = 0;
    if (settings.Get(tag, id, nullptr, &size) != 0 || size != sizeof(std::int32_t))
        return 0;
    std::int32_t flag = 0;
    if (settings.Get(tag, id, &flag, &size, true) != 0 || size != sizeof flag)
        return 0;
    // Any nonzero value counts as set; for example, a stored 7 reads back as 1.
    return flag != 0 ? 1 : 0;
}

} // namespace

PPDXProperty::PPDXProperty() = default;

PPDXProperty::PPDXProperty(char const* keyword, cf::String const* userName, bool visible,
                           bool showInPrintProp, bool showInApp)
    : PPDXElement(keyword, userName, visible), mShowInPrintProp(showInPrintProp ? 1 : 0),
      mShowInApp(showInApp ? 1 : 0) {}

PPDXProperty::PPDXProperty(Settings& settings, int const& itemNumber)
    : PPDXElement(settings, itemNumber),
      mShowInPrintProp(
          ReadFlag(settings, tagProperty_ShowInPrintProp, static_cast<std::uint32_t>(itemNumber))),
      mShowInApp(
          ReadFlag(settings, tagProperty_ShowInApp, static_cast<std::uint32_t>(itemNumber))) {}

PPDXProperty::~PPDXProperty() = default;

// The base element's items are written first; if any of them fails, neither flag is written.
std::int32_t PPDXProperty::Save(Settings& settings, int const& itemNumber) {
    std::int32_t result = PPDXElement::Save(settings, itemNumber);
    if (result != 0)
        return result;
    std::uint32_t id = static_cast<std::uint32_t>(itemNumber);
    if ((result = settings.Add(tagProperty_ShowInPrintProp, id, &mShowInPrintProp,
                               sizeof mShowInPrintProp)) != 0)
        return result;
    return settings.Add(tagProperty_ShowInApp, id, &mShowInApp, sizeof mShowInApp);
}
