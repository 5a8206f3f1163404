/*
 * Builds the job-note elements of a document and turns them into entries on a KWOJobTicket. When
 * *KWUTF8_Version is above 2, the constructor first re-encodes note texts to UTF-8, then wraps
 * each control note in a KWOJobNote, in control order. outInjectionData writes the layout
 * comments, then for each note a special-keyword comment line and its feature code. Protected
 * texts are encrypted, and the user-authentication password is sealed together with the user name
 * kept from an earlier note. Plain-text copies are zeroed once used.
 */
#include "joboutput/KWOJobNoteList.h"

#include <pwd.h>
#include <string.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "KWOUtils/StringUtils.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "credentials/UserAuth.h"
#include "joboutput/KWOJobNote.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/SpecialOptionLookup.h"
#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/TextEncoding.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSettings.h"

namespace {

constexpr std::int32_t kParamErr = -50;
constexpr std::int32_t kMemFullErr = -108;

constexpr const char* kNUpKey = "com.apple.print.PrintSettings.PMLayoutNUp";
constexpr const char* kRowsKey = "com.apple.print.PrintSettings.PMLayoutRows";
constexpr const char* kColumnsKey = "com.apple.print.PrintSettings.PMLayoutColumns";

// This is only a validity test: the output of the UTF-8 to UTF-8 conversion is thrown away, and
// its success is the answer.
bool IsUTF8(std::string_view text) {
    std::string ignored;
    return platform::ConvertText(text, platform::kTextEncodingUTF8, platform::kTextEncodingUTF8,
                                 ignored);
}

// The effective user's password entry is tried first. When that lookup fails the USER variable is
// used, and an empty string is returned when neither gives a name.
std::string LoginName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return found->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

// A boolean value wins; a number counts as on when nonzero, and a missing key counts as off.
bool SettingOn(const platform::printing::PrintSettings& settings, const char* key) {
    if (auto flag = settings.GetBoolean(key))
        return *flag;
    if (auto number = settings.GetNumber(key))
        return *number != 0;
    return false;
}

long SettingNumber(const platform::printing::PrintSettings& settings, const char* key,
                   long fallback) {
    auto number = settings.GetNumber(key);
    return number ? static_cast<long>(*number) : fallback;
}

// The note's feature code, rendered while the note holds `shown` instead of
// its own text (which is put back). Empty when the note gives none.
std::string FeatureCode(PPDXJobNote* note, const std::string* shown) {
    // The text is copied first because SetNotes replaces it; the copy puts it back afterwards and
    // is then wiped.
    std::string original = note->GetNotes() ? note->GetNotes() : "";
    if (shown)
        note->SetNotes(shown->c_str());
    std::string code;
    // The null call gives the length, the buffer gets one extra byte, and the string is cut to the
    // length the second call reports.
    long length = note->PostScript(nullptr);
    if (length > 0) {
        code.resize(static_cast<std::size_t>(length) + 1);
        length = note->PostScript(reinterpret_cast<unsigned char*>(code.data()));
        code.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    }
    if (shown) {
        note->SetNotes(original.c_str());
        explicit_bzero(original.data(), original.size());
    }
    return code;
}

void Add(KWOJobTicket& ticket, PostScriptInjectionSite site, std::string_view bytes) {
    ticket.Add(site, bytes.data(), bytes.size());
}

} // namespace

KWOJobNoteList::KWOJobNoteList(KWOPPD* document, bool flag) : mDocument(document) {
    PPDXControls* controls = document ? document->GetControls() : nullptr;
    if (!controls)
        return;
    const char* utf8Version = SpecialOptionValue(document, "*KWUTF8_Version");
    if (utf8Version && string2Number(utf8Version) > 2) {
        bool japanese = document->LanguageVersion() &&
                        std::strcmp(document->LanguageVersion(), "Japanese") == 0;
        for (PPDXJobNote* note = controls->FirstJobNote(); note; note = controls->NextJobNote()) {
            const char* keyword = note->Keyword() ? note->Keyword() : "";
            // For a Japanese PPD the three *KWDS notes keep their stored bytes.
            if (japanese && (std::strcmp(keyword, "*KWDSFileName") == 0 ||
                             std::strcmp(keyword, "*KWDSUserName") == 0 ||
                             std::strcmp(keyword, "*KWDSPassword") == 0))
                continue;
            // A text converted by an earlier run is UTF-8 already; converting
            // it again would garble it.
            if (!note->GetNotes() || IsUTF8(note->GetNotes()))
                continue;
            auto text = cf::Adopt(note->CopyNotes());
            if (text)
                note->SetUTF8Notes(text.get());
        }
    }
    for (PPDXJobNote* note = controls->FirstJobNote(); note; note = controls->NextJobNote()) {
        // A failed allocation marks the list invalid with -108, but the loop goes on, so the list
        // can hold fewer notes than the controls do.
        auto* element = new (std::nothrow) KWOJobNote(note, flag, document);
        if (!element) {
            mError = kMemFullErr;
            mValid = false;
            continue;
        }
        add(element);
    }
}

KWOJobNote* KWOJobNoteList::find(const char* keyword) const {
    if (!keyword)
        return nullptr;
    for (LinkElement_Dual* e = head; e; e = e->next) {
        auto* element = static_cast<KWOJobNote*>(e);
        PPDXJobNote* note = element->JobNote();
        if (note && note->Keyword() && std::strcmp(note->Keyword(), keyword) == 0)
            return element;
    }
    return nullptr;
}

std::int32_t KWOJobNoteList::outInjectionData(KWOJobTicket* ticket,
                                              const platform::printing::PrintSettings* settings) {
    if (!ticket)
        return kParamErr;
    mOmitted = 0;
    std::int32_t status = 0;
    try {
        int orientation = mOrientation;
        // With N-up on and rows times columns equal to 2 or 6, orientation 1 or 3 becomes 4 and
        // any other value becomes 1, so a portrait page laid out 1 by 2 is described as Landscape.
        // A missing row or column count is taken as 1.
        if (settings && SettingOn(*settings, kNUpKey)) {
            long sheets = SettingNumber(*settings, kRowsKey, 1) *
                          SettingNumber(*settings, kColumnsKey, 1);
            if (sheets == 2 || sheets == 6)
                orientation = orientation == 1 || orientation == 3 ? 4 : 1;
        }
        Add(*ticket, kSiteLayoutComments, "%%MacCoreNUp: true\n");
        Add(*ticket, kSiteLayoutComments,
            orientation == 1 || orientation == 3 ? "%%Orientation: Portrait\n"
                                                 : "%%Orientation: Landscape\n");

        // The kept user name exists only when *CopierUserAuth is True, and the password can be
        // sealed only when the user-name note came earlier in list order.
        bool copierUserAuth = SpecialOptionIs(mDocument, "*CopierUserAuth", "True");
        bool ldap = SpecialOptionIs(mDocument, "*KWOAuthenticateWithLDAP", "True");
        std::optional<std::string> keptUserName;

        for (LinkElement_Dual* e = head; e; e = e->next) {
            auto* element = static_cast<KWOJobNote*>(e);
            PPDXJobNote* note = element->JobNote();
            if (!note)
                continue;
            std::string text = note->GetNotes() ? note->GetNotes() : "";
            int index = -1;
            bool special = element->specialKeyword(index);
            bool userAuth = index == kSpecialUserAuthName || index == kSpecialUserAuthPwd;
            // Empty notes are skipped, except the two user-authentication ones: the name may still
            // be filled from the login name, and the password still needs handling.
            if (text.empty() && !userAuth)
                continue;
            bool encrypted = note->IsEncrypt() || note->IsAESEncrypt();

            // What the feature code shows instead of the plain text, if anything.
            std::optional<std::string> shown;
            bool writeFeature = true;
            // The password is never encrypted here. When encryption fails, the note gives neither
            // a comment nor a feature, and the log message tells a missing key table apart from a
            // text that is too long.
            if (encrypted && !text.empty() && index != kSpecialUserAuthPwd) {
                std::string hex;
                if (!element->encryptNote(text.c_str(), hex)) {
                    ++mOmitted;
                    platform::Log(KWOJobNote::GetKeyTable()
                                      ? "Job note %s left out: its text is too long to encrypt"
                                      : "Job note %s left out: the job-note key table is missing",
                                  note->Keyword());
                    explicit_bzero(text.data(), text.size());
                    continue;
                }
                shown = hex;
            }

            if (special) {
                std::string line = KWOJobNote::SpecialPrefix(index);
                if (index == kSpecialUserAuthName) {
                    std::string name = text;
                    // The login name fills an empty user name only with LDAP, and only after a
                    // constructor with flag false has set the global.
                    if (ldap && name.empty() && gUserAuthNameWasInited)
                        name = LoginName();
                    if (!name.empty()) {
                        // Slashes are removed. An unencrypted note gets the cleaned name back so
                        // that its feature code shows it, and the UTF-8 form is used only when the
                        // conversion succeeds.
                        std::erase(name, '/');
                        if (!shown)
                            note->SetNotes(name.c_str());
                        std::string utf8;
                        if (platform::ConvertText(name, platform::ApplicationTextEncoding(),
                                                  platform::kTextEncodingUTF8, utf8))
                            name = utf8;
                    }
                    if (copierUserAuth)
                        keptUserName = name;
                    line.clear(); // the user name has no comment of its own
                } else if (index == kSpecialUserAuthPwd) {
                    line.clear();
                    writeFeature = false;
                    // Without a kept user name, the password gives no comment line and no feature.
                    if (keptUserName) {
                        char* sealed = nullptr;
                        // The record packs the kept name and the password with an empty domain;
                        // the returned buffer is freed with AUTH_freeBuffer once it has been
                        // copied into line and shown.
                        if (AUTH_packAndEncrypt(keptUserName->c_str(), text.c_str(), "",
                                                kUALDomainType, 0, &sealed) == 0 &&
                            sealed) {
                            line = std::string(KWOJobNote::SpecialPrefix(index)) + sealed + "\n";
                            // The password's own code carries the sealed record, never the text.
                            shown = std::string(sealed);
                            writeFeature = copierUserAuth;
                            AUTH_freeBuffer(&sealed);
                        } else {
                            platform::Log("User authentication record cannot be made");
                        }
                    }
                } else {
                    // Other special notes get the prefix followed by the text, or by the
                    // hexadecimal when encrypted; for example "%%KWOCustom1: " then the text and a
                    // newline.
                    line += shown ? *shown : text;
                    line += '\n';
                }
                Add(*ticket, kSiteJobNoteComments, line);
            }

            if (writeFeature) {
                std::string code = FeatureCode(note, shown ? &*shown : nullptr);
                if (!code.empty())
                    Add(*ticket, kSiteFeatureCode, code);
            }
            explicit_bzero(text.data(), text.size());
        }
    } catch (const std::bad_alloc&) {
        status = kMemFullErr;
    }
    // Cleared on every path, so the login-name fallback needs a list built with flag false again.
    gUserAuthNameWasInited = false;
    return status;
}
