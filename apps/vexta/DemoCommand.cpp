// The "demo" verb: the main job on the embedded sample.
#include "Commands.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vexta {
namespace {

constexpr char kSampleName[] = "VextaSample.ppd";

// The sample in the source tree the tool was built from, else a "samples"
// folder next to the program.
std::string FindSample() {
    namespace fs = std::filesystem;
    std::error_code ec;
#ifdef VEXTA_SAMPLES_DIR
    fs::path const built = fs::path(VEXTA_SAMPLES_DIR) / kSampleName;
    if (fs::is_regular_file(built, ec))
        return built.string();
#endif
    fs::path const self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path const beside = self.parent_path() / "samples" / kSampleName;
        if (fs::is_regular_file(beside, ec))
            return beside.string();
    }
    return {};
}

} // namespace

int RunDemo(std::span<char* const> args) {
    if (!args.empty())
        return UsageError("\"demo\" takes no arguments");
    std::string const sample = FindSample();
    if (sample.empty()) {
        std::fprintf(stderr,
                     "vexta: the sample %s was found neither in the source tree nor "
                     "next to the program\n",
                     kSampleName);
        return kExitUsage;
    }
    std::printf("vexta demo: the options of the sample queue (%s)\n", sample.c_str());
    return PrintPpdOptions(sample);
}

} // namespace vexta
