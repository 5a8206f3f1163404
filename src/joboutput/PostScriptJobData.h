// PostScriptJobData: the steps that fill a job ticket with a job's PostScript
// snippets, from the document and the values the panel data holds, in the
// order the panel data's output runs them. The panel data supplies its
// values (JobDataContext) and its own two steps (the suppression list is
// built here too, for callers without panel data); Build runs the rest.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KWOJobTicket;
class KWOPPD;
class KWOWatermark;
class PPDXControl;
namespace platform::printing {
class PrintSession;
class PrintSettings;
} // namespace platform::printing

struct JobDataContext {
    KWOPPD* document = nullptr;
    bool bidi = false;
    // The page format's orientation (1 to 4).
    int orientation = 1;
    // The user chose a custom paper.
    bool customPaper = false;
    // The selected watermark, or null.
    KWOWatermark* watermark = nullptr;
    // Pairs the job-properties module returned, and the four special pairs.
    std::vector<std::pair<std::wstring, std::wstring>> savedPairs;
    std::vector<std::pair<std::wstring, std::wstring>> specialPairs;
    std::string hostBundleIdentifier;
    std::string hostProcessName;
    const platform::printing::PrintSettings* settings = nullptr;
    // Where the destination command goes; none: it is not sent.
    platform::printing::PrintSession* session = nullptr;
    // Runs between the suppression list and the first control (the panel
    // data's workflow upload), when given.
    std::function<void()> afterSuppression;
    // Set by Build: protected job notes left out (no key table, or too long).
    int omittedProtectedNotes = 0;
};

class PostScriptJobData {
public:
    // Every step in order: 0, or the status of the job notes' output.
    static int Build(KWOJobTicket& ticket, JobDataContext& context);

    // The single steps, for the panel data and the tests.
    static void AddSuppressedFeatures(KWOJobTicket& ticket, KWOPPD* document);
    static void AddControls(KWOJobTicket& ticket, JobDataContext& context);
    static void AddSavedPairs(KWOJobTicket& ticket,
                              const std::vector<std::pair<std::wstring, std::wstring>>& pairs);
    static void AddProfileNotes(KWOJobTicket& ticket, JobDataContext& context);
    static int AddJobNotes(KWOJobTicket& ticket, JobDataContext& context, int* omitted = nullptr);
    static void AddWatermark(KWOJobTicket& ticket, JobDataContext& context);
    static void AddScale(KWOJobTicket& ticket, KWOPPD* document);
    static void AddSpecialPairs(KWOJobTicket& ticket, JobDataContext& context);
    static void AddPrintSize(KWOJobTicket& ticket, JobDataContext& context);
    static void AddDestination(KWOJobTicket& ticket, JobDataContext& context);
    static void AddDriverComments(KWOJobTicket& ticket, KWOPPD* document);

    // The three colour-profile keywords whose values travel as job notes.
    static bool isSpecialTintguardControl(const char* keyword);
    // The current value of the control `keyword` as UTF-8, if the control exists.
    static std::optional<std::string> CurrentValue(KWOPPD* document, const char* keyword);
    static PPDXControl* FindAnyControl(KWOPPD* document, const char* keyword);
};
