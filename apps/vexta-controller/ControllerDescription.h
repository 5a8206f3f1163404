// One simulated controller, read from a JSON description (format in
// samples/controller/VextaC9000.json), answering the protocol's questions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vexta::controller {

class ControllerDescription {
public:
    // Parses and checks a description; nothing (and a message) when it is not
    // JSON or a part has the wrong shape.
    static std::optional<ControllerDescription> Parse(std::string_view text, std::string& error);

    // The description built into the program (the project's sample controller).
    static std::string_view EmbeddedText();

    std::string Name() const;

    // The full-request answer; help strings in `language` (else "en"); the
    // opaque two-way data names the language and the dynamic keys.
    nlohmann::json Launch(std::string_view language, std::string_view dynamicKeys) const;
    nlohmann::json Toners() const;
    nlohmann::json Trays() const;
    nlohmann::json DeviceLinkProfiles() const;
    nlohmann::json FreeFormMasters() const;
    // Nothing for an unknown profile.
    std::optional<nlohmann::json> Calibration(std::string_view profile) const;
    nlohmann::json TintGuard() const;
    nlohmann::json PreviewCount(std::string_view argument) const;

private:
    explicit ControllerDescription(nlohmann::json data) : mData(std::move(data)) {}
    nlohmann::json mData;
};

} // namespace vexta::controller
