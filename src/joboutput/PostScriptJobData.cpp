/*
 * Fills a job ticket with the PostScript snippets of one job. Build runs the steps in a fixed
 * order: the features to suppress, an optional caller callback, the control code with the
 * application snippets, then saved pairs, colour-profile notes, job notes, watermark, scale,
 * special pairs, print size, destination and driver comments. Each step finds controls in the
 * document by keyword and reads the JobDataContext. Most steps only append to the ticket.
 * AddProfileNotes may clear a job note in the document, AddDestination may send a command to the
 * printer, and Build stores the count of omitted protected notes in the context.
 */
#include "joboutput/PostScriptJobData.h"

#include <cstring>
#include <strings.h>

#include "KWOUtils/StringUtils.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXCustomPageSizeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/JobSnippets.h"
#include "joboutput/KWOJobNoteList.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/KWOWatermark.h"
#include "joboutput/SpecialOptionLookup.h"
#include "platform/Log.h"
#include "platform/TextEncoding.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSession.h"

namespace {

constexpr const char* kProfileKeywords[] = {"*KWOutProfile", "*KWSimulation", "*KWRGBOverride"};

// Passes the view's bytes and length only, so no terminator goes into the entry.
void Add(KWOJobTicket& ticket, PostScriptInjectionSite site, std::string_view bytes) {
    ticket.Add(site, bytes.data(), bytes.size());
}

// A null keyword never matches.
bool Is(const char* keyword, const char* other) {
    return keyword && std::strcmp(keyword, other) == 0;
}

// The lengths must be equal first, so strncasecmp compares exactly those bytes: "file" equals
// "File", but "Files" does not.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsJapanese(KWOPPD* document) {
    return Is(document->LanguageVersion(), "Japanese");
}

} // namespace

bool PostScriptJobData::isSpecialTintguardControl(const char* keyword) {
    if (!keyword)
        return false;
    // This is a substring match, so any keyword that contains one of the three profile keywords
    // also counts.
    for (const char* profile : kProfileKeywords)
        if (std::strstr(keyword, profile))
            return true;
    return false;
}

PPDXControl* PostScriptJobData::FindAnyControl(KWOPPD* document, const char* keyword) {
    if (!document || !document->GetControls())
        return nullptr;
    CNTL_TYPE type;
    return document->GetControls()->Find(keyword, type, true);
}

// Returns nullopt only when the control is missing. A control without a value string gives an
// empty string, so callers can test for the control through the optional.
std::optional<std::string> PostScriptJobData::CurrentValue(KWOPPD* document, const char* keyword) {
    PPDXControl* control = FindAnyControl(document, keyword);
    if (!control)
        return std::nullopt;
    auto value = cf::Adopt(control->CopyCurrentControlValueString());
    return value ? value->ToUTF8() : std::string();
}

void PostScriptJobData::AddSuppressedFeatures(KWOJobTicket& ticket, KWOPPD* document) {
    PPDXControls* controls = document ? document->GetControls() : nullptr;
    if (!controls)
        return;
    CNTL_TYPE type;
    // Every control with a keyword goes in, job notes and profile controls included. *PageSize is
    // the only keyword that is never suppressed.
    for (PPDXControl* control = controls->First(type); control; control = controls->Next(type))
        if (control->Keyword() && !Is(control->Keyword(), "*PageSize"))
            Add(ticket, kSiteSuppressFeature, control->Keyword());
}

void PostScriptJobData::AddControls(KWOJobTicket& ticket, JobDataContext& context) {
    PPDXControls* controls = context.document ? context.document->GetControls() : nullptr;
    if (!controls)
        return;
    CNTL_TYPE type;
    PPDXControl* first = controls->First(type);
    if (!first)
        return;
    // The first control goes in as it is, before the application's snippets;
    // a job note only through the job notes' own step, which protects it.
    if (type != CNTL_JOBNOTE)
        ticket.Add(kSiteFeatureCode, first);

    // Orientations 1 and 3 count as portrait. Any other value, 2 and 4 included, counts as
    // landscape.
    bool landscape = context.orientation != 1 && context.orientation != 3;
    if (context.hostBundleIdentifier.find("InDesign") != std::string::npos && landscape)
        Add(ticket, kSiteFeatureCode, JobSnippets::NUpSetting());
    Add(ticket, kSiteFeatureCode, JobSnippets::SourceAppType(context.hostProcessName));

    // Next continues after the control that First returned, so the first control is never added
    // twice. The type is refreshed by each Next call.
    for (PPDXControl* control = controls->Next(type); control; control = controls->Next(type)) {
        const char* keyword = control->Keyword();
        if (!keyword)
            continue;
        if (Is(keyword, "*PageSize") && context.customPaper)
            continue;
        // These controls are left to their own steps: job notes to AddJobNotes, profile controls
        // to AddProfileNotes, *KWScale to AddScale and *KWPrintSize to AddPrintSize. *Collate is
        // not added at all.
        if (type == CNTL_JOBNOTE || isSpecialTintguardControl(keyword) ||
            Is(keyword, "*KWScale") || Is(keyword, "*KWPrintSize") || Is(keyword, "*Collate"))
            continue;
        if (Is(keyword, "*KWOrientation")) {
            // The orientation control never adds its own code. It adds the OrientationFalse
            // snippet only when it is not flagged IsNoVextaDriverUI.
            if (!control->IsNoVextaDriverUI())
                Add(ticket, kSiteFeatureCode, JobSnippets::OrientationFalse());
            continue;
        }
        ticket.Add(kSiteFeatureCode, control);
    }
}

void PostScriptJobData::AddSavedPairs(
    KWOJobTicket& ticket, const std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
    for (const auto& [key, value] : pairs) {
        if (key.empty())
            continue;
        // A pair that yields no snippet is logged and skipped, and the other pairs still go in.
        if (auto snippet = JobSnippets::PairFeature(key, value))
            Add(ticket, kSiteFeatureCode, *snippet);
        else
            platform::Log("A saved setting is too long for the job and is left out");
    }
}

void PostScriptJobData::AddProfileNotes(KWOJobTicket& ticket, JobDataContext& context) {
    PPDXControls* controls = context.document ? context.document->GetControls() : nullptr;
    if (!controls)
        return;
    for (const char* keyword : kProfileKeywords) {
        PPDXControl* control = controls->FindPopup(keyword, true);
        PPDXJobNote* note = controls->FindJobNote(keyword, true);
        // With bidi and a note, the control's own code is never added: the note's text is emitted
        // as a dynamic option, or nothing is emitted for that keyword.
        if (context.bidi && note) {
            std::string text = note->GetNotes() ? note->GetNotes() : "";
            static constexpr std::string_view kMarkText = "EFBBBF";
            static constexpr std::string_view kMark = "\xEF\xBB\xBF";
            bool emit = false;
            if (text.find(kMarkText) != std::string::npos) {
                // Each hex spelling of the mark is replaced by the three mark bytes, and the
                // search resumes after them. Example: "ABEFBBBFCD" becomes "AB", the three bytes,
                // then "CD".
                for (std::size_t at = 0; (at = text.find(kMarkText, at)) != std::string::npos;
                     at += kMark.size())
                    text.replace(at, kMarkText.size(), kMark);
                emit = true;
            } else if (text.find(kMark) != std::string::npos) {
                emit = true;
            }
            // Without the control there is no keyword to name the option.
            if (emit && control)
                Add(ticket, kSiteFeatureCode,
                    JobSnippets::DynamicOption(control->Keyword(), text, keyword));
            continue;
        }
        // The note is cleared in the document itself. AddJobNotes, which runs later in Build,
        // builds its list from that same document.
        if (!context.bidi && note && control)
            note->SetNotes("");
        if (control)
            ticket.Add(kSiteFeatureCode, control);
    }
}

int PostScriptJobData::AddJobNotes(KWOJobTicket& ticket, JobDataContext& context, int* omitted) {
    KWOJobNoteList notes(context.document, false);
    notes.SetOrientation(context.orientation);
    // The orientation is set before output. The returned status is the only result that Build
    // passes back.
    int status = notes.outInjectionData(&ticket, context.settings);
    if (omitted)
        *omitted = notes.OmittedProtectedNotes();
    return status;
}

void PostScriptJobData::AddWatermark(KWOJobTicket& ticket, JobDataContext& context) {
    if (!context.watermark || !context.document)
        return;
    const char* language = context.document->LanguageVersion();
    auto values = JobSnippets::ValuesForWatermark(*context.watermark, context.orientation, language);
    // Nothing goes in without a watermark or a document, and a snippet that is too long is logged
    // instead.
    if (auto snippet = JobSnippets::Watermark(values, Is(language, "Japanese")))
        Add(ticket, kSiteFeatureCode, *snippet);
    else
        platform::Log("The watermark is too long for the job and is left out");
}

void PostScriptJobData::AddScale(KWOJobTicket& ticket, KWOPPD* document) {
    PPDXControls* controls = document ? document->GetControls() : nullptr;
    if (!controls)
        return;
    if (PPDXRangeControl* scale = controls->FindRangeControl("*KWScale", true))
        Add(ticket, kSiteFeatureCode, JobSnippets::Scale(static_cast<int>(scale->GetValue())));
}

void PostScriptJobData::AddSpecialPairs(KWOJobTicket& ticket, JobDataContext& context) {
    KWOPPD* document = context.document;
    if (!context.bidi || !document)
        return;
    const char* utf8Version = SpecialOptionValue(document, "*KWUTF8_Version");
    // Text is converted to Mac Japanese only for a Japanese PPD whose *KWUTF8_Version is missing
    // or at most 3. Example: "3" converts and "4" stays UTF-8. When a conversion fails, the
    // snippet stays UTF-8.
    bool toMacJapanese = IsJapanese(document) && (!utf8Version || string2Number(utf8Version) <= 3);
    bool emitted = false;
    for (const auto& [key, value] : context.specialPairs) {
        // A value of "-1" marks a pair that is left out.
        if (key.empty() || value == L"-1")
            continue;
        auto snippet = JobSnippets::PairFeature(key, value);
        if (!snippet) {
            platform::Log("A special setting is too long for the job and is left out");
            continue;
        }
        if (toMacJapanese) {
            std::string converted;
            if (platform::ConvertText(*snippet, platform::kTextEncodingUTF8,
                                      platform::kTextEncodingMacJapanese, converted))
                *snippet = converted;
        }
        Add(ticket, kSiteFeatureCode, *snippet);
        emitted = true;
    }
    const char* version = document->MakerVersion();
    auto printSize = CurrentValue(document, "*KWPrintSize");
    // The print-size snippet needs a maker version starting with '3', at least one emitted pair
    // and an existing *KWPrintSize control. An empty value is enough.
    if (version && version[0] == '3' && emitted && printSize)
        Add(ticket, kSiteFeatureCode, JobSnippets::PCPPDSize(*printSize));
}

void PostScriptJobData::AddPrintSize(KWOJobTicket& ticket, JobDataContext& context) {
    KWOPPD* document = context.document;
    PPDXControl* printSize = FindAnyControl(document, "*KWPrintSize");
    auto printSizeValue = CurrentValue(document, "*KWPrintSize");
    // The custom size is emitted only when *CustomPrintSize is a custom-page-size control. For any
    // other control type, dynamic_cast yields null and nothing is added.
    bool customPrintSize = printSizeValue && EqualNoCase(*printSizeValue, "CustomPrintSize");
    auto* custom = dynamic_cast<PPDXCustomPageSizeControl*>(FindAnyControl(document, "*CustomPrintSize"));
    if (custom && printSize && customPrintSize)
        Add(ticket, kSiteFeatureCode,
            JobSnippets::CustomPrintSize(custom->GetWidth(), custom->GetHeight()));

    auto pageSizeValue = CurrentValue(document, "*PageSize");
    if (!printSize || !pageSizeValue)
        return;
    // If the print size control exists, CurrentValue has returned a value for it, so the
    // dereference here is covered. Equal names, e.g. "A4" and "a4", give the same-as-page snippet
    // unless a custom paper was chosen. Otherwise the control's own code goes in.
    if (EqualNoCase(*printSizeValue, *pageSizeValue) && !context.customPaper)
        Add(ticket, kSiteFeatureCode, JobSnippets::PrintSizeSameAsPageSize());
    else
        ticket.Add(kSiteFeatureCode, printSize);
}

void PostScriptJobData::AddDestination(KWOJobTicket& ticket, JobDataContext& context) {
    KWOPPD* document = context.document;
    auto destination = CurrentValue(document, "*KWDestination");
    if (!destination || !EqualNoCase(*destination, "File"))
        return;
    auto mailbox = CurrentValue(document, "*KWMailboxName");
    if (!mailbox)
        return;
    // The name is cut before it is checked, so the checks see the exact name that travels in the
    // job. Example: "Reports/x" is refused.
    std::string name = mailbox->substr(0, JobSnippets::kMaxMailboxBytes);
    // The name becomes a file name on the print-system side.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        platform::Log("The mailbox name is not a file name; the job has no destination file");
        return;
    }
    std::string path = JobSnippets::DestinationPath(name);
    Add(ticket, kSiteDestinationPath, path);
    // The command is sent only when there is a session with a current printer. The path then gets
    // a leading "/".
    if (context.session && context.session->CurrentPrinter())
        context.session->System().SendCommand(*context.session->CurrentPrinter(),
                                              "Command_PSKWDestination", "/" + path);
}

void PostScriptJobData::AddDriverComments(KWOJobTicket& ticket, KWOPPD* document) {
    // The same marker goes to both preparse sites. The UTF-8 version comment follows the driver
    // comment at the same site.
    Add(ticket, kSiteDriverComments, JobSnippets::DriverComment());
    Add(ticket, kSiteEndPreparse1, JobSnippets::EndPreparseMarker());
    Add(ticket, kSiteEndPreparse2, JobSnippets::EndPreparseMarker());
    if (const char* version = SpecialOptionValue(document, "*KWUTF8_Version"))
        Add(ticket, kSiteDriverComments, JobSnippets::UTF8Version(version));
}

int PostScriptJobData::Build(KWOJobTicket& ticket, JobDataContext& context) {
    AddSuppressedFeatures(ticket, context.document);
    // The controls are walked as the panel shows them: visible, with or
    // without a group.
    ScopedDisplayOptions mode(kDisplayOrphans);
    // The callback runs after the suppression list is built and before any control code is added.
    if (context.afterSuppression)
        context.afterSuppression();
    // The mode is set again after the callback, so the walk below uses it whatever the callback
    // changed.
    KWOPPD::Options(kDisplayOrphans);
    AddControls(ticket, context);
    AddSavedPairs(ticket, context.savedPairs);
    AddProfileNotes(ticket, context);
    int status = AddJobNotes(ticket, context, &context.omittedProtectedNotes);
    AddWatermark(ticket, context);
    AddScale(ticket, context.document);
    AddSpecialPairs(ticket, context);
    AddPrintSize(ticket, context);
    AddDestination(ticket, context);
    AddDriverComments(ticket, context.document);
    return status;
}
