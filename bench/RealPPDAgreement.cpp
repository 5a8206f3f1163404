// Our reader beside libcups's ppdOpenFile on real PPD files in maker form:
// how many of the option keywords, choices, defaults and constraint pairs
// libcups reads we read the same, and each difference by class, with
// examples. Reads the real-PPD collection (VEXTA_REAL_PPDS, default
// /tmp/vexta-real-ppds, collected first when empty), or the folders named on
// the command line (every "*.ppd" under them).
#include "PPDAgreement.h"
#include "RealPPDs.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    std::vector<bench::fs::path> folders;
    for (int i = 1; i < argc; ++i)
        folders.emplace_back(argv[i]);
    if (folders.empty()) {
        folders.emplace_back(bench::RealPPDFolder());
        if (!bench::EnsureRealPPDs(folders.back()))
            return 1;
    }
    char pattern[] = "/tmp/vexta-agreement-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    bench::fs::path const work = pattern;
    agreement::Tally tally;
    if (char const* examples = std::getenv("VEXTA_AGREEMENT_EXAMPLES"))
        tally.examples = static_cast<size_t>(std::atoi(examples));
    long refused = 0;
    for (bench::fs::path const& folder : folders) {
        for (bench::RealPPD const& ppd : bench::RealPPDsInMakerForm(folder, work)) {
            std::optional<agreement::Reading> cups = agreement::ReadCups(ppd.path);
            if (!cups) {
                ++refused;
                continue;
            }
            agreement::Compare(ppd.name, bench::ReadWhole(ppd.original),
                               agreement::ReadOurs(ppd.path), *cups, tally);
            std::error_code ec;
            bench::fs::remove(ppd.path, ec);
        }
    }
    agreement::Print(tally, stdout);
    if (refused)
        std::printf("%ld files libcups refuses were left out\n", refused);
    std::error_code ec;
    bench::fs::remove_all(work, ec);
    return 0;
}
