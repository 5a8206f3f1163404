// The protocol between the queue-side receiver and a Vexta controller (the
// simulator in this folder stands in for a real one). HTTP/1.1 on TCP, plain
// GET requests, JSON answers (UTF-8). The port is shared by both sides.
//
//   GET /v1/launch?lang=LL&keys=K1,K2   everything a full request needs:
//       {"serverInfo": {"ServerName": text, ...},     item key -> value
//        "features": [[name, value], ...],
//        "helpStrings": [text, ...],                   in language LL (else "en")
//        "presets": [{"name": text, "job": [[k, v]], "imposition": [[k, v]],
//                     "preset": [[k, v]]}, ...],
//        "ppdDefaults": [[keyword, value], ...],       value may be ""
//        "toners": [{"name": text, "level": n}, ...],
//        "trays": [[field, ...], ...],                 up to 8 text fields, then level
//        "bidiData": text}                             opaque two-way data
//   GET /v1/toners                      {"toners": [...]} as above
//   GET /v1/trays                       {"trays": [...]} as above
//   GET /v1/device-link-profiles        {"profiles": [[key, value], ...]}
//   GET /v1/ff-masters                  {"text": text}
//   GET /v1/calibration?profile=NAME    {"lines": [text, ...]}; 404 for an unknown profile
//   GET /v1/tintguard                   {"text": text}
//   GET /v1/preview-count?arg=TEXT      {"count": n}
//   GET /v1/ping                        {"name": text}
//
// A controller that will not serve answers 503 {"error": text}; any status
// other than 200 and 404 counts as a refusal.
#pragma once

#include <string_view>

namespace vexta::controller {

inline constexpr int kDefaultControllerPort = 9631;
inline constexpr std::string_view kPortVariable = "VEXTA_CONTROLLER_PORT";

inline constexpr std::string_view kLaunchPath = "/v1/launch";
inline constexpr std::string_view kTonersPath = "/v1/toners";
inline constexpr std::string_view kTraysPath = "/v1/trays";
inline constexpr std::string_view kDeviceLinkProfilesPath = "/v1/device-link-profiles";
inline constexpr std::string_view kFreeFormMastersPath = "/v1/ff-masters";
inline constexpr std::string_view kCalibrationPath = "/v1/calibration";
inline constexpr std::string_view kTintGuardPath = "/v1/tintguard";
inline constexpr std::string_view kPreviewCountPath = "/v1/preview-count";
inline constexpr std::string_view kPingPath = "/v1/ping";

// The shared port setting: env VEXTA_CONTROLLER_PORT when it holds a port
// number (1-65535), else kDefaultControllerPort.
int ControllerPort();

} // namespace vexta::controller
