// PDEData: the job's PostScript data and the workflow upload that precedes it.
#include "panel/PDEData.h"

#include <string.h>

#include <cstring>
#include <string>

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/PostScriptJobData.h"
#include "joboutput/SpecialOptionLookup.h"
#include "platform/DynamicLibrary.h"
#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSettings.h"

namespace {

using OpenSession = int (*)(const char*, const char*, const char*, const char*, void**, int);
using CreateNewJob = int (*)(void*, const char*, const char*, const char*, char*);
using CloseSession = void (*)(void*);

// Byte limits for the job's workflow values: user, password and address are cut to 127 bytes,
// workflow name, folder and job name to 255, and the created job's identifier gets a 256-byte
// buffer.
constexpr std::size_t kCredentialBytes = 128;
constexpr std::size_t kWorkflowBytes = 256;
constexpr std::size_t kJobIdentifierSize = 256;

// The control's current value, cut to `size` - 1 bytes at a character boundary.
std::string Value(KWOPPD* document, const char* keyword, std::size_t size) {
    // A missing control or one with no current value gives an empty string.
    std::string value = PostScriptJobData::CurrentValue(document, keyword).value_or("");
    // For example, with size 128 and a 130-byte value the cut starts at 127; if byte 127 is a
    // UTF-8 continuation byte, the loop steps back to the character's lead byte so the split
    // character is dropped whole.
    if (value.size() >= size) {
        std::size_t length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80)
            --length;
        value.resize(length);
    }
    return value;
}

void SetValue(KWOPPD* document, const char* keyword, const char* value) {
    // Does nothing when the PPD has no control with this keyword.
    if (PPDXControl* control = PostScriptJobData::FindAnyControl(document, keyword)) {
        auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
        control->SetCurrentControlWithCFString(text.get());
    }
}

// Null texts become empty strings, so the job context never holds a null key or value.
std::wstring Wide(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring();
}

} // namespace

// A null ticket adds nothing.
void PDEData::SuppressApplePostscript(KWOJobTicket* ticket) {
    if (ticket)
        PostScriptJobData::AddSuppressedFeatures(*ticket, mPPD);
}

// Loads the workflow client library at run time and uploads only for PPDs with a *KWUserName
// control; mode 2 creates a job and writes its identifier back into the PPD, while any other mode
// only opens and closes a session.
void PDEData::UploadRuncastXMLFiles(int mode) {
    platform::DynamicLibrary library;
    if (!library.Open(platform::ResolvePath(kRuncastLibraryPath),
                      platform::DynamicLibrary::Binding::Now,
                      platform::DynamicLibrary::Scope::Global))
        return;
    auto open = library.Get<OpenSession>("RCOpenSession");
    auto create = library.Get<CreateNewJob>("RCCreateNewJobEx");
    auto close = library.Get<CloseSession>("RCCloseSession");
    if (!open || !create || !close) {
        platform::Log(
            "The workflow client library lacks its calls; the workflow job is not uploaded");
        return;
    }
    // Returns before any value is read, so no password copy exists on this path.
    if (!PostScriptJobData::FindAnyControl(mPPD, "*KWUserName"))
        return;
    std::string user = Value(mPPD, "*KWUserName", kCredentialBytes);
    std::string password = Value(mPPD, "*KWUserPassword", kCredentialBytes);
    std::string address = Value(mPPD, "*KWIP", kCredentialBytes);
    std::string workflow = Value(mPPD, "*KWWorkflowName", kWorkflowBytes);
    std::string folder = Value(mPPD, "*KWWorkflowFolder", kWorkflowBytes);

    // The name becomes a file name in the temporary folder.
    if (workflow.find('/') != std::string::npos || workflow == "..") {
        platform::Log("The workflow name is not a file name; the workflow job is not uploaded");
        // The password copy is wiped on both paths out after it is read, here and just after the
        // session is opened.
        explicit_bzero(password.data(), password.size());
        return;
    }
    // For example, the workflow name "Proof" gives "/tmp/Proof.xml" before the path is resolved.
    std::string workflowFile = platform::ResolvePath("/tmp/" + workflow + ".xml");

    void* session = nullptr;
    // The call's result is not checked; a session counts as opened only when it comes back
    // non-null.
    open(address.c_str(), user.c_str(), password.c_str(), "english", &session, 0);
    explicit_bzero(password.data(), password.size());
    if (!session)
        return;
    std::string jobName;
    if (mPrintSettings)
        jobName = mPrintSettings->GetString(kJobNameKey).value_or("");
    if (jobName.size() >= kWorkflowBytes)
        jobName.resize(kWorkflowBytes - 1);
    if (mode == 2) {
        char identifier[kJobIdentifierSize] = {};
        create(session, folder.c_str(), jobName.c_str(), workflowFile.c_str(), identifier);
        // Forcing the last byte to the terminator keeps the identifier a terminated string even
        // when the callee fills the whole buffer.
        identifier[kJobIdentifierSize - 1] = '\0';
        // The same identifier goes to both keywords, each only when the PPD has that control.
        SetValue(mPPD, "*KWRuncastJobId", identifier);
        SetValue(mPPD, "*KWRCNewJobID", identifier);
    }
    // Reached in every mode once a session exists.
    close(session);
}

std::int32_t PDEData::OutPostscriptData(KWOJobTicket* ticket,
                                        platform::printing::PrintSession* session, bool preview) {
    // Reset first so the count reports only this output, also when there is no ticket.
    mOmittedProtectedNotes = 0;
    if (!ticket)
        return 0;
    JobDataContext context;
    context.document = mPPD;
    context.bidi = isBIDIEnabled();
    context.orientation = GetPageOrientationFromOS();
    context.customPaper = mCustomPaper;
    context.watermark = SelectedWatermark();
    // Only the first mSavedPairCount pairs are copied; all four special pairs always are.
    for (int i = 0; i < mSavedPairCount; ++i)
        context.savedPairs.emplace_back(Wide(mSavedPairs[i].szKey), Wide(mSavedPairs[i].szValue));
    for (const SpecialPair& pair : mSpecialPairs)
        context.specialPairs.emplace_back(pair.szKey, pair.szValue);
    context.hostBundleIdentifier = platform::HostBundleIdentifier();
    context.hostProcessName = platform::HostProcessName();
    context.settings = mPrintSettings;
    context.session = session;
    // Taken by value so the callback uses the two-way flag as it was when the build started.
    bool bidi = context.bidi;
    // Build is handed this callback; a preview skips it, and otherwise the workflow job is
    // uploaded in mode 2 only with two-way on and SpecialOptionValue reporting the *Dauntra
    // option.
    context.afterSuppression = [this, bidi, preview] {
        if (preview)
            return;
        if (bidi && SpecialOptionValue(mPPD, "*Dauntra"))
            UploadRuncastXMLFiles(2);
    };
    PostScriptJobData::Build(*ticket, context);
    // Kept for OmittedProtectedNotes; the method returns 0 whether or not notes were left out.
    mOmittedProtectedNotes = context.omittedProtectedNotes;
    return 0;
}
