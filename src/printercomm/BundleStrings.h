// Localised texts of the plug-in bundle's string tables, as the launch needs
// them; the panel supplies the bundle's own tables.
#pragma once

#include <string>
#include <string_view>

class BundleStringSource {
public:
    virtual ~BundleStringSource() = default;
    // The text of `key` in `table` for the user's language; `defaultValue`
    // when there is none.
    virtual std::string LocalizedString(std::string_view key, std::string_view table,
                                        std::string_view defaultValue) = 0;
};

// Answers every key with its default.
class DefaultBundleStrings : public BundleStringSource {
public:
    std::string LocalizedString(std::string_view, std::string_view,
                                std::string_view defaultValue) override {
        return std::string(defaultValue);
    }
};
