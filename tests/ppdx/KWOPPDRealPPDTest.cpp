// Real PPD files of the system's printer drivers: they parse without a crash,
// give no control (they carry none of the maker's flags lines), and their
// header values equal what libcups's own PPD reader reports for them. Skipped
// when no PPD files are installed.
#include "ParseTestSupport.h"

#include "platform/printing/CupsPPDInfo.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

using parse_test::ControlKeywords;
using parse_test::ErrorRow;
using parse_test::Errors;
using parse_test::ParseTest;

constexpr size_t kMaxFiles = 16;

// Uncompressed PPD files of the installed drivers, in name order.
std::vector<std::string> InstalledPPDs() {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (char const* root : {"/usr/share/ppd", "/usr/share/cups/model"}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().extension() == ".ppd" && it->file_size(ec) > 0)
                files.push_back(it->path().string());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.size() > kMaxFiles)
        files.resize(kMaxFiles);
    return files;
}

std::string Text(char const* s) { return s ? s : ""; }

TEST_F(ParseTest, RealPPDsGiveTheHeaderValuesLibcupsReads) {
    std::vector<std::string> const files = InstalledPPDs();
    if (files.empty())
        GTEST_SKIP() << "no PPD files installed under /usr/share/ppd";
    size_t compared = 0;
    for (std::string const& path : files) {
        SCOPED_TRACE(path);
        KWOPPD document(path, kParseOrphans | kParseHidden);
        EXPECT_TRUE(ControlKeywords(document.GetControls()).empty());
        auto cups = platform::printing::ReadCupsPPDHeader(path);
        if (!cups)
            continue;
        std::vector<ErrorRow> const errors = Errors(document);
        bool const refused = std::any_of(errors.begin(), errors.end(),
                                         [](ErrorRow const& e) { return e.code == PPDErr_NotPPDFile; });
        if (refused) {
            // Only version 4.3 files are accepted; the refusal is the only error.
            EXPECT_EQ(errors, (std::vector<ErrorRow>{{PPDErr_NotPPDFile, "", true}}));
            continue;
        }
        EXPECT_EQ(Text(document.PCFileName()), cups->pcFileName);
        EXPECT_EQ(Text(document.ModelName()), cups->modelName);
        EXPECT_EQ(Text(document.LanguageVersion()), cups->languageVersion);
        EXPECT_EQ(Text(document.LanguageEncoding()), cups->languageEncoding);
        ++compared;
    }
    if (compared == 0)
        GTEST_SKIP() << "no installed PPD file of version 4.3 that libcups reads";
}

} // namespace
