// Helpers for the parser tests: PPD text in temporary files, the error list as
// rows, and lookups that see every element whatever the display options.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXErrors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace parse_test {

inline std::string SourcePath(std::string const& relative) {
    return std::string(VEXTA_SOURCE_DIR) + "/" + relative;
}

inline std::string SamplePath() { return SourcePath("samples/VextaSample.ppd"); }
inline std::string FixturePath(std::string const& name) {
    return SourcePath("samples/errors/" + name + ".ppd");
}

// A file holding the given bytes for the life of the object.
class TempPPD {
public:
    explicit TempPPD(std::string const& bytes) {
        char pattern[] = "/tmp/vexta-ppd-XXXXXX";
        int fd = mkstemp(pattern);
        path = pattern;
        if (fd >= 0) {
            std::string_view rest(bytes);
            while (!rest.empty()) {
                ssize_t n = ::write(fd, rest.data(), rest.size());
                if (n <= 0)
                    break;
                rest.remove_prefix(static_cast<size_t>(n));
            }
            ::close(fd);
        }
    }
    ~TempPPD() { std::filesystem::remove(path); }
    TempPPD(TempPPD const&) = delete;
    TempPPD& operator=(TempPPD const&) = delete;

    std::string const& Path() const { return path; }

private:
    std::string path;
};

// The lines every small test document starts with: signature, encoding, one
// page with its pane and the roll-down "SectA".
inline std::string const kPrologue = R"(*PPD-Adobe: "4.3"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEST.PPD"
*%KWOGroupName PaneA/Main pane: True
*%KWOGroupName SectA/Finishing: True
*%KWOPropPage PageA/Layout: True
*%KWOParent PaneA/PageA: Scrollpane|True
*%KWOParent SectA/PaneA: Rolldown|True
)";

struct ErrorRow {
    int16_t code;
    std::string keyword;
    bool fatal;
    bool operator==(ErrorRow const&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, ErrorRow const& row) {
    return os << "{" << row.code << ", \"" << row.keyword << "\", "
              << (row.fatal ? "fatal" : "not fatal") << "}";
}

inline std::vector<ErrorRow> Errors(KWOPPD& document) {
    std::vector<ErrorRow> rows;
    if (PPDXErrors* errors = document.GetErrors())
        for (PPDXErrorObj* e = errors->First(); e; e = errors->Next())
            rows.push_back({e->Code(), e->Keyword() ? e->Keyword() : "", e->IsFatal()});
    return rows;
}

// The control with that keyword among all of the document's controls.
template <typename T = PPDXControl>
T* FindControl(KWOPPD& document, char const* keyword) {
    if (!document.GetControls())
        return nullptr;
    ScopedDisplayOptions all(kDisplayAll);
    CNTL_TYPE type;
    return dynamic_cast<T*>(document.GetControls()->Find(keyword, type, true));
}

inline std::vector<std::string> ControlKeywords(PPDXControls* controls) {
    std::vector<std::string> keywords;
    if (!controls)
        return keywords;
    ScopedDisplayOptions all(kDisplayAll);
    CNTL_TYPE type;
    for (PPDXControl* c = controls->First(type); c; c = controls->Next(type))
        keywords.push_back(c->Keyword() ? c->Keyword() : "");
    return keywords;
}

// Keeps the class-wide display options of a test from leaking into the next.
class ParseTest : public ::testing::Test {
protected:
    void TearDown() override { KWOPPD::Options(saved); }

private:
    _DISPLAY_OPTIONS_ saved = KWOPPD::Options();
};

} // namespace parse_test
