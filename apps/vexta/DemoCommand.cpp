// The "demo" verb: the main job on the embedded sample.
#include "Commands.h"

#include "platform/InstallPaths.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vexta {
namespace {

constexpr char kSampleName[] = "VextaSample.ppd";

// The sample of the program's data folder: the source tree's for a program
// of the build tree, else the installed one.
std::string FindSample() {
    std::error_code ec;
    std::filesystem::path const sample =
        std::filesystem::path(platform::InstallPaths::DataFolder()) / kSampleName;
    return std::filesystem::is_regular_file(sample, ec) ? sample.string() : std::string();
}

} // namespace

int RunDemo(std::span<char* const> args) {
    if (!args.empty())
        return UsageError("\"demo\" takes no arguments");
    std::string const sample = FindSample();
    if (sample.empty()) {
        std::fprintf(stderr, "vexta: the sample %s is not in %s\n", kSampleName,
                     platform::InstallPaths::DataFolder().c_str());
        return kExitUsage;
    }
    std::printf("vexta demo: the options of the sample queue (%s)\n", sample.c_str());
    return PrintPpdOptions(sample);
}

} // namespace vexta
