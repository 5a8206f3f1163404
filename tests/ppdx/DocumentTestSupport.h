// Helpers for tests that parse small PPD texts into documents: a temporary
// folder, the text written as a file and parsed, and the errors of the parse.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace document_test {

// The header and layout every fixture starts with: page PageA with pane
// PaneA, the roll-downs SectA and FPKWNotes, and the group name FPPaperSource
// (a plain group when referred to).
inline constexpr char kHeader[] = R"(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEST.PPD"
*ModelName: "Test Model"
*%KWOGroupName PaneA/Main pane: True
*%KWOGroupName SectA/Finishing: True
*%KWOGroupName FPKWNotes/Notes: True
*%KWOPropPage PageA/Layout: True
*%KWOParent PaneA/PageA: Scrollpane|True
*%KWOParent SectA/PaneA: Rolldown|True
*%KWOParent FPKWNotes/PaneA: Rolldown|True
)";

struct DocumentDeleter {
    void operator()(KWOPPD* document) const { delete document; }
};
using Document = std::unique_ptr<KWOPPD, DocumentDeleter>;

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vexta-doc-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string Write(std::string const& name, std::string_view text) const {
        std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::string path;
};

// Every test starts in display mode 0 and extension level -1, and puts both back.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedOptions = KWOPPD::Options();
        savedLevel = KWOPPD::GetExtensions();
        KWOPPD::Options(kDisplayDefault);
        KWOPPD::SetExtensions(-1);
    }
    void TearDown() override {
        KWOPPD::Options(savedOptions);
        KWOPPD::SetExtensions(savedLevel);
    }

    // The fixture header followed by body, parsed.
    Document Parse(std::string_view body, _PARSE_OPTIONS_ options = 0) {
        std::string text = std::string(kHeader) + std::string(body);
        std::string file = folder.Write("test" + std::to_string(++files) + ".ppd", text);
        return Document(new KWOPPD(FileRef(file), options));
    }

    TempFolder folder;
    int files = 0;

private:
    _DISPLAY_OPTIONS_ savedOptions = 0;
    _EXTENSIONS_SUPPORT_ savedLevel = -1;
};

// The codes of the parse errors, without the three after-parse emptiness errors.
inline std::vector<int> ErrorCodes(KWOPPD& document) {
    std::vector<int> codes;
    if (PPDXErrors* errors = document.GetErrors())
        for (PPDXErrorObj* e = errors->First(); e; e = errors->Next())
            if (e->Code() < 25 || e->Code() > 27)
                codes.push_back(e->Code());
    return codes;
}

// The keyword of the first error with that code, "(none)" when there is none.
inline std::string ErrorKeyword(KWOPPD& document, int code) {
    if (PPDXErrors* errors = document.GetErrors())
        for (PPDXErrorObj* e = errors->First(); e; e = errors->Next())
            if (e->Code() == code)
                return e->Keyword() ? e->Keyword() : "";
    return "(none)";
}

// Any control with that keyword, whatever the display options.
inline PPDXControl* FindControl(KWOPPD& document, char const* keyword) {
    _DISPLAY_OPTIONS_ saved = KWOPPD::Options();
    KWOPPD::Options(kDisplayAll);
    CNTL_TYPE type;
    PPDXControl* control =
        document.GetControls() ? document.GetControls()->Find(keyword, type, true) : nullptr;
    KWOPPD::Options(saved);
    return control;
}

template <typename T> T* Find(KWOPPD& document, char const* keyword) {
    return dynamic_cast<T*>(FindControl(document, keyword));
}

inline size_t CountControls(KWOPPD& document, char const* keyword) {
    _DISPLAY_OPTIONS_ saved = KWOPPD::Options();
    KWOPPD::Options(kDisplayAll);
    size_t n = 0;
    CNTL_TYPE type;
    PPDXControls* list = document.GetControls();
    for (PPDXControl* c = list ? list->First(type) : nullptr; c; c = list->Next(type))
        if (c->Keyword() && std::string_view(c->Keyword()) == keyword)
            ++n;
    KWOPPD::Options(saved);
    return n;
}

} // namespace document_test
