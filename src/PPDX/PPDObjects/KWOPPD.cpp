// KWOPPD: construction, the parse driver with its keyword dispatch, the steps
// after the pass, and destruction.
#include "PPDX/PPDObjects/KWOPPD.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/GroupName.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "PPDX/Utilities/KeywordIndex.h"
#include "PPDX/Utilities/PPDFileStream.h"
#include "PPDX/Utilities/PPDStream.h"
#include "core/PPDFile.h"
#include "platform/SystemFacts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

// Shared by every document and list; ScopedDisplayOptions changes it only for a while and then
// restores it.
_DISPLAY_OPTIONS_ KWOPPD::sDisplayOptions = kDisplayDefault;
// Starts at the level that accepts every extension keyword until SetExtensions sets another.
_EXTENSIONS_SUPPORT_ KWOPPD::sExtensionsSupport = -1;

namespace {

// TestPPDFile compares both with strcmp, so only an exact "*PPD-Adobe" token with the quoted value
// "4.3" passes; "4.2" or "4.30" fail.
constexpr char kSignatureKeyword[] = "*PPD-Adobe";
constexpr char kSignatureVersion[] = "4.3";
// Searched anywhere in the line, not only at its start.
constexpr char kAnnotationsEnd[] = "APLANNOTATE END";

// Hosts that stop reading a PPD at the end of its annotations.
bool HostStopsAtAnnotations() {
    std::string host = platform::HostBundleIdentifier();
    // tolower needs a value representable as unsigned char, so each char is cast first; a negative
    // char would be undefined.
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (char const* name : {"vectorworks", "preview", "indesign"})
        if (host.find(name) != std::string::npos)
            return true;
    return false;
}

} // namespace

KWOPPD::KWOPPD(_PARSE_OPTIONS_ options) : mParseOptions(options) {
    // No file: Build only makes the store and the lists.
    Build();
}

// The base part sets mValidPrinterName from the accepted-names check; when it fails Build never
// runs, so the lists and store stay null and their getters return null.
KWOPPD::KWOPPD(FileRef const& path, _PARSE_OPTIONS_ options, cf::Array const* acceptedNames)
    : PPDX(path, acceptedNames), mParseOptions(options) {
    if (mValidPrinterName)
        Build();
}

KWOPPD::KWOPPD(cf::URL const* url, _PARSE_OPTIONS_ options, cf::Array const* acceptedNames)
    : PPDX(url, acceptedNames), mParseOptions(options) {
    if (mValidPrinterName)
        Build();
}

KWOPPD::~KWOPPD() {
    DeleteContent();
}

// Each list is walked to delete its elements before the list itself is deleted; the control index
// is cleared after the controls go, so it holds no pointer to a deleted control.
void KWOPPD::DeleteContent() {
    // Every walk below must see hidden and orphan elements too.
    ScopedDisplayOptions all(kDisplayAll);
    if (mProperties) {
        for (PPDXProperty* p = mProperties->First(); p; p = mProperties->Next())
            delete p;
    }
    if (mGroups) {
        for (PPDXGroup* g = mGroups->First(); g; g = mGroups->Next())
            delete g;
    }
    if (mControls) {
        CNTL_TYPE type;
        for (PPDXControl* c = mControls->First(type); c; c = mControls->Next(type))
            delete c;
    }
    mControlIndex.Clear();
    delete mProperties;
    delete mGroups;
    delete mControls;
    // Nulling the pointers lets a second DeleteContent do nothing and lets a later Build make
    // fresh lists.
    mProperties = nullptr;
    mGroups = nullptr;
    mControls = nullptr;
    // Walks the addresses of the three version strings so each is deleted and then nulled in
    // place.
    for (CString** s : {&mMakerFileVersion, &mMakerVersion, &mMakerVersionMac}) {
        delete *s;
        *s = nullptr;
    }
    delete mShortcuts;
    mShortcuts = nullptr;
    delete mConstraints;
    mConstraints = nullptr;
    ClearStringList(mPendingShortcuts);
    ClearGroupNameList();
}

// Each object is made only when missing, so a repeated Build keeps what exists; nothrow new leaves
// null on failure, which Parse then reports as out of memory.
void KWOPPD::Build() {
    if (!mConstraints)
        mConstraints = new (std::nothrow) UIConstraints();
    if (!mProperties)
        mProperties = new (std::nothrow) PPDXProperties();
    if (!mGroups)
        mGroups = new (std::nothrow) PPDXGroups();
    if (!mControls)
        mControls = new (std::nothrow) PPDXControls();
    if (!mFile)
        return;
    Parse();
    // A file that was not accepted as a PPD has only its one error.
    if (!mValidPPD)
        return;
    // Each gap adds its own non-fatal error: a file with pages and controls but no groups gets
    // only PPDErr_NoGroups.
    if (!mProperties || mProperties->Empty())
        AddError(NewError(PPDErr_NoPropertyPages, nullptr, false));
    if (!mGroups || mGroups->Empty())
        AddError(NewError(PPDErr_NoGroups, nullptr, false));
    if (!mControls || mControls->Empty())
        AddError(NewError(PPDErr_NoControls, nullptr, false));
}

// Without a constraint store nothing counts as constrained.
bool KWOPPD::IsKVConstrained(long key, long option) const {
    return mConstraints && mConstraints->IsKVConstrained(key, option);
}

// Sets mValidPPD only on a full match; otherwise it returns a fatal PPDErr_NotPPDFile error, which
// Parse holds as pending rather than adding at once.
PPDXErrorObj* KWOPPD::TestPPDFile(PPDStream& stream, char const* token) {
    char version[kLineSizeLimit];
    if (std::strcmp(token, kSignatureKeyword) == 0 &&
        GetQuotedString(stream, version, kLineSizeLimit) != 0 &&
        std::strcmp(version, kSignatureVersion) == 0) {
        mValidPPD = true;
        return nullptr;
    }
    return NewError(PPDErr_NotPPDFile, nullptr, true);
}

void KWOPPD::Parse() {
    // Any null left by Build's nothrow allocations ends the parse with a fatal out-of-memory error
    // before the file is touched.
    if (!mProperties || !mGroups || !mControls || !mConstraints) {
        AddError(NewError(PPDErr_OutOfMemory, nullptr, true));
        return;
    }
    if (!mFile)
        return;
    PPDFileStream* fileStream = new (std::nothrow) PPDFileStream(mFile, PPDFileStream::kWholeLines);
    // An empty file opens and reads nothing: it yields no lines and no error.
    bool empty = fileStream && fileStream->Bad() && mFile->dataForkOpen() &&
                 mFile->LastError() == kFileEOFErr;
    if (!fileStream || (fileStream->Bad() && !empty)) {
        delete fileStream;
        AddError(NewError(PPDErr_FileError, nullptr, true));
        return;
    }
    // ReadNextLine reads through mCurrentStream; mLinePutBack is reset so no line is treated as
    // put back when the read starts.
    mCurrentStream = fileStream;
    mLinePutBack = false;

    // The signature is the file's first token and its quoted value.
    PPDXErrorObj* pending = nullptr;
    char token[kLineSizeLimit];
    if (NextToken(*fileStream, token, kMainKeywordDelimiters, true))
        pending = TestPPDFile(*fileStream, token);

    if (!pending) {
        // Looked up once for the whole read, not per line.
        bool hostStops = HostStopsAtAnnotations();
        std::string_view line;
        while (ReadNextLine(line)) {
            // Looked at before the line is handled: handling may read on.
            bool const lastLine = hostStops && line.find(kAnnotationsEnd) != std::string_view::npos;
            // Every keyword handled starts with "*": other lines (PostScript
            // of long values, blank lines) need no look.
            PPDStream lineStream(line.data(), static_cast<int64_t>(line.size()));
            std::string_view word;
            if (!line.empty() && line[0] == '*' &&
                NextTokenView(lineStream, word, kMainKeywordDelimiters, true)) {
                // The handlers take the keyword as a C string too.
                char keyword[kLineSizeLimit];
                // The copy and its terminator fit only while the keyword is shorter than
                // kLineSizeLimit.
                std::memcpy(keyword, word.data(), word.size());
                keyword[word.size()] = '\0';
                // The view points into the local buffer, so its data() ends with the zero byte
                // that DispatchLine and the handlers rely on.
                if (PPDXErrorObj* error =
                        DispatchLine(lineStream, std::string_view(keyword, word.size()))) {
                    // A fatal error, or any error when mAllErrorsFatal is set, ends the read;
                    // other errors are recorded and reading goes on.
                    bool stop = error->IsFatal() || mAllErrorsFatal;
                    AddError(error);
                    if (stop)
                        break;
                }
            }
            // The marker line has already been handled above before the loop ends on it.
            if (lastLine)
                break;
        }
    }

    // The read block goes before the structure is finished: nothing after
    // reads lines, and the document is at its largest there.
    mCurrentStream = nullptr;
    delete fileStream;
    FinishParse();
    // Added after FinishParse so a signature error comes last; pending is null when the signature
    // passed.
    AddError(pending);
}

// Looks the keyword up in kKeywords and sends it to its handler; any other keyword goes to
// ParsePSKeywords.
PPDXErrorObj* KWOPPD::DispatchLine(PPDStream& line, std::string_view keyword) {
    // In the order of kKeywords.
    enum Handler {
        kUIConstraints,
        kKWOUIConstraints,
        kPropPage,
        kGroupName,
        kParent,
        kFlags,
        kCustomPrintSize,
        kShortcut,
        kSpecialOption,
        kJobNote,
        kUIRequires,
    };
    // The count 11 must equal the number of names and enumerators, and each name must sit at its
    // enumerator's position; a new keyword needs all three changed together.
    static constexpr KeywordIndex<11> kKeywords({
        "*UIConstraints",
        "*%KWOUIConstraints",
        "*%KWOPropPage",
        "*%KWOGroupName",
        "*%KWOParent",
        "*%KWOFlags",
        "*%ParamCustomPrintSize",
        "*%KWShortcut",
        "*%KWOSpecialOption",
        "*%KWOJobNote",
        "*%KWOUIRequires",
    });
    switch (kKeywords.Find(keyword)) {
    // Both spellings share one handler with the requires flag off; only "*%KWOUIRequires" passes
    // true.
    case kUIConstraints:
    case kKWOUIConstraints:
        return ParseUIConstraint(line, false);
    case kPropPage:
        return ParsePropertyPage(line);
    case kGroupName:
        return ParseGroupName(line);
    case kParent:
        return ParseParent(line);
    case kFlags:
        return ParseControl(line);
    case kCustomPrintSize:
        return ParseCustomPageSize(line, keyword.data());
    case kShortcut:
        return ParseShortcut(line);
    case kSpecialOption:
        return ParseSpecialOption(line);
    case kJobNote:
        return ParseJobNote(line);
    case kUIRequires:
        return ParseUIConstraint(line, true);
    // Any result of Find that names no case, including an unknown keyword, lands here.
    default:
        return ParsePSKeywords(line, keyword.data());
    }
}

// Each step uses data that the next line frees: shortcuts are resolved before the pending names
// are cleared, and orphan groups are collected before the group-name records go.
void KWOPPD::FinishParse() {
    ResolveShortcuts();
    ClearStringList(mPendingShortcuts);
    CollectOrphanGroups();
    ClearGroupNameList();
    // Runs last, once every control exists; mConstraints is non-null here because Parse stops
    // early without it.
    mConstraints->Resolve();
}
