// Document values and persistence: values by key, the constraint question
// with the print-size stand-in, saving a document into a store and
// rebuilding it without its PPD file.
#include "DocumentTestSupport.h"

#include "KWOUtils/CSSM/KWCFCrypto.h"
#include "KWOUtils/CryptoKeySettings.h"
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/PPDObjects/DocumentItems.h"
#include "PPDX/Report/KWOPPDReport.h"
#include "core/PPDFile.h"
#include "core/Settings.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFURL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace document_test;

namespace {

// Every kind of control: pop-ups (one installable), a boolean, both ranges,
// job notes in both forms, special options (one with a 40- and one with a
// 41-character keyword), the custom page size, a constraint that the print
// size takes part in, and shortcuts.
constexpr char kBody[] = R"(*%KWFileVersion: 2.1
*%KWVersion: "7.0"
*%KWOGroupName KWPPInstallableOptions/Installed: True
*%KWOParent KWPPInstallableOptions/PaneA: Rolldown|True
*%KWOGroupName FPPaperSource/Paper: True
*%KWOParent FPPaperSource/PaneA: Rolldown|True
*%KWOFlags *OptFinisher:
*%KWOGroup *OptFinisher KWPPInstallableOptions/Installed
*OpenUI *OptFinisher/Finisher: PickOne
*DefaultOptFinisher: None
*OptFinisher None/Not installed: "%none"
*OptFinisher Booklet/Booklet finisher: "%booklet"
*CloseUI: *OptFinisher
*%KWOFlags *PageSize:
*%KWOGroup *PageSize FPPaperSource/Paper
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "a4"
*PageSize A3/A3: "a3"
*PageSize Letter/Letter: "letter"
*CloseUI: *PageSize
*%KWOFlags *KWPrintSize:
*%KWOGroup *KWPrintSize SectA/Finishing
*OpenUI *KWPrintSize/Print Size: PickOne
*DefaultKWPrintSize: SameAsPageSize
*KWPrintSize SameAsPageSize/Same as page: "same"
*KWPrintSize A4/A4: "pa4"
*KWPrintSize A3/A3: "pa3"
*KWPrintSize CustomPrintSize/Custom: "custom"
*CloseUI: *KWPrintSize
*%KWOFlags *Duplex: Dynamic|Setup
*%KWOGroup *Duplex SectA/Finishing
*OpenUI *Duplex/Two-Sided: PickOne
*DefaultDuplex: None
*Duplex None/Off: "d0"
*Duplex DuplexTumble/Short Edge: "d1"
*CloseUI: *Duplex
*%KWOFlags *KWCollate:
*%KWOGroup *KWCollate SectA/Finishing
*OpenUI *KWCollate/Collate: Boolean
*DefaultKWCollate: True
*KWCollate True/On: "c1"
*KWCollate False/Off: "c0"
*CloseUI: *KWCollate
*%KWOFlags *Copies:
*%KWOGroup *Copies SectA/Finishing
*%KWORange *Copies/Copies: (1;999;1;1) "<*Copies> /NumCopies"
*%KWOFlags *Gamma:
*%KWOGroup *Gamma SectA/Finishing
*%KWOFloatRange *Gamma/Gamma: (0.5;3;0.25;1) "<*Gamma> exp"
*%KWOFlags *Notes1:
*%KWOGroup *Notes1 SectA/Finishing
*%KWOJobNote *Notes1/Notes 1: 64|Alpha|Numeric
*%DefaultNotes1: "Hello"
*%KWOJobNote *Instruc/Instructions: 256
*%KWOSpecialOption *Dauntra: D7
*%KWOSpecialOption *ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm: forty
*%KWOSpecialOption *ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn: forty-one
*%ParamCustomPrintSize Width: 1 points 72 1224
*%ParamCustomPrintSize Height: 2 points 72 1800
*UIConstraints: *Duplex DuplexTumble *KWPrintSize A3
*UIConstraints: *Duplex DuplexTumble *KWPrintSize CustomPrintSize
*%KWShortcut *PageSize
*%KWShortcut *Notes1
*%KWShortcut *KWCollate
)";

// Adopt takes over the new string, so the Ref releases it when it goes out of scope.
cf::Ref<cf::String const> Str(std::string_view utf8) {
    return cf::Adopt(cf::String::CreateWithUTF8(utf8));
}

// Copies the text of a string the caller owns and then releases it; null gives "(null)".
std::string Take(cf::String const* s) {
    std::string text = s ? s->ToUTF8() : "(null)";
    cf::Release(s);
    return text;
}

// Consumes the dictionary, releasing it after the copy; every key and value must be a string. The
// std::map sorts by key, so two results compare equal whatever order the dictionary walked.
std::map<std::string, std::string> AsMap(cf::Dictionary const* values) {
    std::map<std::string, std::string> map;
    for (auto const& [key, value] : values->Entries())
        map[cf::As<cf::String>(key)->ToUTF8()] = cf::As<cf::String>(value)->ToUTF8();
    cf::Release(values);
    return map;
}

// Builds a dictionary of strings from the map, each key and value made with Str.
cf::Ref<cf::Dictionary const> Dictionary(std::map<std::string, std::string> const& map) {
    cf::MutableDictionary* dict = cf::MutableDictionary::Create();
    for (auto const& [key, value] : map)
        dict->SetValue(Str(key).get(), Str(value).get());
    return cf::Ref<cf::Dictionary const>(dict);
}

// Job-note values cross the value interface encrypted with sJNCryptoKey. The tests compare these
// strings directly, so the same text has to encrypt to the same string.
std::string Encrypted(char const* text) {
    return Take(KWCFCreateEncryptedString(Str(text).get(), sJNCryptoKey()));
}

// ---------------------------------------------------------------- dumps

// The end of the JSON value starting at from (string, number, literal, object or array).
size_t ValueEnd(std::string const& json, size_t from) {
    // Scans from the value's first character, tracking bracket depth and whether it is inside a
    // string, where a backslash skips the next character. A string or container ends just after
    // its closing quote or bracket; a scalar ends at the comma or closer that follows it. From the
    // '[' of [1,{"b":2}],"c" it returns the index after the ']'; from the 5 of 5,"c" it returns
    // the comma's index.
    int depth = 0;
    bool inString = false;
    for (size_t i = from; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"') {
                inString = false;
                if (depth == 0)
                    return i + 1;
            }
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            // A closer at depth 0 belongs to the enclosing container, so it is not part of the
            // value and its index is returned unconsumed.
            if (depth == 0)
                return i;
            if (--depth == 0)
                return i + 1;
        } else if (c == ',' && depth == 0)
            return i;
    }
    return json.size();
}

// Every member "key": value gets the value with.
void ReplaceMembers(std::string& json, std::string const& key, std::string const& with) {
    // Matches only the compact form, with no space before or after the colon. The next search
    // starts just past the inserted text, so a replacement is never scanned again. For example,
    // "errors":[{"code":3}] becomes "errors":[] and the search resumes after the [].
    std::string member = "\"" + key + "\":";
    for (size_t at = json.find(member); at != std::string::npos;
         at = json.find(member, at + member.size() + with.size())) {
        size_t from = at + member.size();
        json.replace(from, ValueEnd(json, from) - from, with);
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Removes an array element that starts at from, with the comma that joins it
// to its neighbour.
void RemoveElement(std::string& json, size_t from) {
    // First tries to take the following comma and the spaces around it; only an element with no
    // comma after it takes the comma before it instead. To remove 2 from [1, 2]: no comma follows,
    // the scan back passes the space to reach the comma, and the text becomes [1].
    size_t end = ValueEnd(json, from);
    size_t after = end;
    while (after < json.size() && IsSpace(json[after]))
        ++after;
    if (after < json.size() && json[after] == ',') {
        ++after;
        while (after < json.size() && IsSpace(json[after]))
            ++after;
        json.erase(from, after - from);
        return;
    }
    size_t before = from;
    while (before > 0 && IsSpace(json[before - 1]))
        --before;
    if (before > 0 && json[before - 1] == ',')
        from = before - 1;
    json.erase(from, end - from);
}

// What a saved document does not keep: errors, constraints, the path to the
// dialog extension, the custom page size control and the installable flag.
std::string Comparable(KWOPPD& document) {
    std::string json = DumpDocumentJson(document);
    ReplaceMembers(json, "errors", "[]");
    ReplaceMembers(json, "constraints", "[]");
    ReplaceMembers(json, "requires", "[]");
    ReplaceMembers(json, "pathToPDE", "null");
    ReplaceMembers(json, "installable", "false");
    // The control objects go first, because a plain string search would also hit the keyword
    // member inside such an object and remove only its value. Each pass searches again from the
    // start, since an erase shifts everything after it.
    for (size_t at; (at = json.find("{\"keyword\":\"*CustomPrintSize\"")) != std::string::npos;)
        RemoveElement(json, at);
    // Then any leftover string element that names the keyword, as in a list of keywords.
    for (size_t at; (at = json.find("\"*CustomPrintSize\"")) != std::string::npos;)
        RemoveElement(json, at);
    return json;
}

// Builds a document from a store alone. The URL becomes the file it names, and names, when given,
// are the accepted PC file names.
Document Rebuild(Settings& store, std::string const& urlPath, cf::Array const* names = nullptr) {
    cf::Ref<cf::URL const> url(cf::URL::CreateWithFileSystemPath(urlPath));
    return Document(new KWOPPD(store, url.get(), names));
}

class DocumentValuesTest : public DocumentTest {
protected:
    Document Fixture() { return Parse(kBody, kParseOrphans | kParseHidden); }
};

TEST_F(DocumentValuesTest, ValuesRoundTripAndLeaveInstallableOptionsAlone) {
    Document doc = Fixture();
    ASSERT_TRUE(ErrorCodes(*doc).empty());
    // All display options, so the value dictionary covers every control, the special options
    // included.
    KWOPPD::Options(kDisplayAll);

    auto initial = AsMap(doc->CopyAllValues());
    EXPECT_EQ(initial["*PageSize"], "A4");
    EXPECT_EQ(initial["*KWCollate"], "True");
    EXPECT_EQ(initial["*Copies"], "1");
    EXPECT_EQ(initial["*Dauntra"], "D7");
    EXPECT_EQ(initial["*OptFinisher"], "None");
    EXPECT_EQ(initial["*Notes1"], Encrypted("Hello")) << "job notes travel encrypted";

    std::map<std::string, std::string> changes = {
        {"*PageSize", "A3"},
        {"*KWCollate", "False"},
        {"*Copies", "5"},
        {"*Gamma", "2.250"},
        {"*Notes1", Encrypted("Changed")},
        {"*Instruc", Encrypted("Stack")},
        {"*OptFinisher", "Booklet"},
        {"*CustomPrintSize", "300.000000 400.000000"},
        {"*Unknown", "x"},
    };
    // The changes include an installable option and an unknown key, which the loop below skips and
    // then checks separately.
    doc->SetAllValues(Dictionary(changes).get());
    auto after = AsMap(doc->CopyAllValues());
    for (auto const& [key, value] : changes) {
        if (key == "*OptFinisher" || key == "*Unknown")
            continue;
        EXPECT_EQ(after[key], value) << key;
    }
    EXPECT_EQ(after["*OptFinisher"], "None") << "an installable option is never set";
    EXPECT_EQ(after.count("*Unknown"), 0u);
    // GetNotes hands back the decrypted text.
    EXPECT_STREQ(Find<PPDXJobNote>(*doc, "*Notes1")->GetNotes(), "Changed");

    // Every value the document gives, it takes back unchanged.
    doc->SetAllValues(Dictionary(after).get());
    EXPECT_EQ(AsMap(doc->CopyAllValues()), after);

    // By key, one at a time.
    doc->SetValueForKey(Str("*PageSize").get(), Str("Letter").get());
    EXPECT_EQ(Take(doc->CopyValueForKey(Str("*PageSize").get())), "Letter");
    // A key with no control gives null rather than an empty string.
    EXPECT_EQ(doc->CopyValueForKey(Str("*Nothing").get()), nullptr);

    // Display options 0 show only visible controls in a roll-down.
    KWOPPD::Options(kDisplayDefault);
    auto shown = AsMap(doc->CopyAllValues());
    EXPECT_EQ(shown.count("*Dauntra"), 0u);
    EXPECT_EQ(shown.count("*Instruc"), 1u);
    EXPECT_EQ(shown.count("*PageSize"), 1u);
}

// Keys are compared on at most their first 40 characters. So the 41-character key, and any longer
// one with the same start, resolve to the 40-character control. A key with a non-ASCII character
// and a null key find nothing.
TEST_F(DocumentValuesTest, KeysAreCutAtFortyCharacters) {
    Document doc = Fixture();
    KWOPPD::Options(kDisplayAll);
    auto forty = Str("*ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm");
    auto fortyOne = Str("*ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    PPDXControl* control40 = FindControl(*doc, "*ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm");
    PPDXControl* control41 = FindControl(*doc, "*ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    ASSERT_NE(control40, nullptr);
    ASSERT_NE(control41, nullptr);

    // The 41st character is cut off: the key names the 40-character keyword.
    EXPECT_EQ(doc->GetPPDXControlForKey(fortyOne.get()), control40);
    EXPECT_EQ(Take(doc->CopyValueForKey(fortyOne.get())), "forty");
    EXPECT_EQ(doc->GetPPDXControlForKey(forty.get()), control40);
    auto longer = Str("*ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop");
    EXPECT_EQ(doc->GetPPDXControlForKey(longer.get()), control40);
    EXPECT_EQ(doc->GetPPDXControlForKey(Str("*Page\u00dfSize").get()), nullptr);
    EXPECT_EQ(doc->GetPPDXControlForKey(nullptr), nullptr);
}

// With only the 41-character control present, cutting the key to 40 characters finds nothing.
// Lookups give null, and SetValueForKey runs against a key that has no control.
TEST_F(DocumentValuesTest, AFortyOneCharacterKeywordIsOutOfReach) {
    Document doc = Parse("*%KWOSpecialOption *ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn: 41\n");
    KWOPPD::Options(kDisplayAll);
    auto key = Str("*ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    ASSERT_NE(FindControl(*doc, "*ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"), nullptr);
    EXPECT_EQ(doc->GetPPDXControlForKey(key.get()), nullptr);
    EXPECT_EQ(doc->CopyValueForKey(key.get()), nullptr);
    doc->SetValueForKey(key.get(), Str("x").get());
}

// Duplex tumble is constrained with the print sizes A3 and CustomPrintSize. While the print size
// stays SameAsPageSize, the constraint check asks it as the page size. So page A3, or a selected
// custom page size, constrains tumble, yet the print size's own selection never changes.
TEST_F(DocumentValuesTest, PrintSizeFollowingThePageSizeIsAskedAsThatSize) {
    Document doc = Fixture();
    auto* printSize = Find<PPDXPopupControl>(*doc, "*KWPrintSize");
    auto* pageSize = Find<PPDXPopupControl>(*doc, "*PageSize");
    ASSERT_NE(printSize, nullptr);
    ASSERT_NE(pageSize, nullptr);

    EXPECT_FALSE(doc->IsKVConstrained("*Duplex", "DuplexTumble"));
    pageSize->SetKeywordSelect("A3", true);
    EXPECT_TRUE(doc->IsKVConstrained("*Duplex", "DuplexTumble"));
    EXPECT_STREQ(printSize->CurrentKeyword(), "SameAsPageSize");
    // None appears in no constraint.
    EXPECT_FALSE(doc->IsKVConstrained("*Duplex", "None"));

    pageSize->SetKeywordSelect("A4", true);
    EXPECT_FALSE(doc->IsKVConstrained("*Duplex", "DuplexTumble"));
    doc->SetCustomPageSizeSelected(true);
    EXPECT_TRUE(doc->IsKVConstrained("*Duplex", "DuplexTumble"));
    EXPECT_STREQ(printSize->CurrentKeyword(), "SameAsPageSize");
    // Clears the custom selection so that the last step sees only the print size's own A3.
    doc->SetCustomPageSizeSelected(false);

    // A print size of its own is asked as it is.
    printSize->SetKeywordSelect("A3", true);
    EXPECT_TRUE(doc->IsKVConstrained("*Duplex", "DuplexTumble"));
    EXPECT_STREQ(printSize->CurrentKeyword(), "A3");
}

TEST_F(DocumentValuesTest, RebuiltDocumentDumpsLikeTheParsedOne) {
    // Runs both for the fixture and for the sample PPD in the source tree.
    std::string sample = std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd";
    std::string fixture = folder.Write("fixture.ppd", std::string(kHeader) + kBody);
    for (std::string const& path : {fixture, sample}) {
        SCOPED_TRACE(path);
        Document parsed(new KWOPPD(FileRef(path), kParseOrphans | kParseHidden));
        ASSERT_TRUE(parsed->IsValidPPD());
        Settings store;
        ASSERT_TRUE(parsed->Save(store));

        // Through the flattened form, as a store file holds it.
        std::vector<uint8_t> block;
        ASSERT_EQ(store.GetSettingsHandle(block), 0);
        // The Settings are rebuilt from the flattened bytes, so the rebuild reads only what
        // flattening kept.
        Settings reread(block.data(), block.size());
        Document rebuilt = Rebuild(reread, path);
        ASSERT_NE(rebuilt->GetControls(), nullptr);
        EXPECT_EQ(rebuilt->GetFile()->Reference(), path);
        // Comparable blanks what a saved document drops, so everything else must match.
        EXPECT_EQ(Comparable(*rebuilt), Comparable(*parsed));
        EXPECT_EQ(rebuilt->MakerFileVersion() ? std::string(rebuilt->MakerFileVersion()) : "",
                  parsed->MakerFileVersion() ? std::string(parsed->MakerFileVersion()) : "");
        // The custom print size control is not rebuilt, which is why the count below subtracts
        // CustomPageSizeCount.
        EXPECT_EQ(FindControl(*rebuilt, "*CustomPrintSize"), nullptr);
        KWOPPD::Options(kDisplayAll);
        EXPECT_NE(rebuilt->GetPPDXControlForKey(Str("*PageSize").get()), nullptr)
            << "the rebuilt document finds its controls by keyword";

        // Counts and walks in display mode 0 see the parents the rebuild gave.
        KWOPPD::Options(kDisplayDefault);
        EXPECT_EQ(rebuilt->GetControls()->ControlCount(),
                  parsed->GetControls()->ControlCount() -
                      parsed->GetControls()->CustomPageSizeCount());
    }
}

// Two cases use the URL given to the rebuild instead of the saved file reference: the saved file
// was deleted, and the path was too long for the fixed-size reference record.
TEST_F(DocumentValuesTest, RebuildFallsBackToTheUrlWhenTheFileIsGone) {
    std::string text = std::string(kHeader) + kBody;
    std::string original = folder.Write("original.ppd", text);
    std::string copy = folder.Write("copy.ppd", text);
    // A path that does not fit the 80-byte reference.
    std::string deep = folder.path + "/" + std::string(90, 'd');
    std::filesystem::create_directories(deep);
    std::string longPath = deep + "/long.ppd";
    std::filesystem::copy_file(original, longPath);

    Settings store;
    {
        Document doc(new KWOPPD(FileRef(original), 0));
        ASSERT_TRUE(doc->Save(store));
    }
    std::filesystem::remove(original);
    Document stale = Rebuild(store, copy);
    ASSERT_NE(stale->GetFile(), nullptr);
    EXPECT_EQ(stale->GetFile()->Reference(), copy);
    EXPECT_NE(FindControl(*stale, "*PageSize"), nullptr);

    Settings longStore;
    {
        Document doc(new KWOPPD(FileRef(longPath), 0));
        ASSERT_TRUE(doc->Save(longStore));
    }
    std::uint32_t size = 0;
    ASSERT_EQ(longStore.Get(kDocumentItemsTag, kFileReferenceId, nullptr, &size), 0);
    // The record keeps its fixed size whatever the length of the path.
    EXPECT_EQ(size, kFileReferenceSize);
    Document fromUrl = Rebuild(longStore, copy);
    EXPECT_EQ(fromUrl->GetFile()->Reference(), copy);
}

// An empty store lacks the marker the rebuild looks for, so nothing is built and no errors are
// kept.
TEST_F(DocumentValuesTest, RebuildNeedsTheMarkerAndAnAcceptedName) {
    Settings empty;
    Document nothing = Rebuild(empty, "/x.ppd");
    EXPECT_EQ(nothing->GetErrors(), nullptr);
    EXPECT_EQ(nothing->GetControls(), nullptr);
    EXPECT_FALSE(nothing->IsValidPPD());

    Document doc = Fixture();
    Settings store;
    ASSERT_TRUE(doc->Save(store));
    std::string path = doc->GetFile()->Reference();

    // The accepted names are checked against the saved PCFileName, TEST.PPD.
    cf::Ref<cf::String const> good = Str("TEST.PPD");
    cf::Ref<cf::String const> bad = Str("OTHER.PPD");
    cf::Object const* goodNames[] = {good.get()};
    cf::Object const* badNames[] = {bad.get()};
    cf::Ref<cf::Array const> accepted(cf::Array::Create(goodNames));
    cf::Ref<cf::Array const> refused(cf::Array::Create(badNames));

    Document passes = Rebuild(store, path, accepted.get());
    EXPECT_TRUE(passes->IsValidPrinterName());
    EXPECT_NE(passes->GetControls(), nullptr);
    EXPECT_STREQ(passes->ModelName(), "Test Model");

    // A refused name leaves errors, no controls and no model name, though PCFileName is still
    // read.
    Document fails = Rebuild(store, path, refused.get());
    EXPECT_FALSE(fails->IsValidPrinterName());
    EXPECT_NE(fails->GetErrors(), nullptr);
    EXPECT_EQ(fails->GetControls(), nullptr);
    EXPECT_EQ(fails->ModelName(), nullptr);
    EXPECT_STREQ(fails->PCFileName(), "TEST.PPD");
}

// Saving and restoring both leave the class-wide display options as they were. The restore takes
// back values changed in display mode 0, as the comparison in full display mode then shows.
TEST_F(DocumentValuesTest, RestoreBringsBackTheSavedValues) {
    Document doc = Fixture();
    KWOPPD::Options(kDisplayAll);
    auto saved = AsMap(doc->CopyAllValues());
    Settings store;
    ASSERT_TRUE(doc->Save(store));
    EXPECT_EQ(KWOPPD::Options(), kDisplayAll);

    KWOPPD::Options(kDisplayDefault);
    doc->SetAllValues(Dictionary({{"*Copies", "7"}, {"*Notes1", Encrypted("Other")}}).get());
    ASSERT_TRUE(doc->Restore(store));
    EXPECT_EQ(KWOPPD::Options(), kDisplayDefault);
    KWOPPD::Options(kDisplayAll);
    EXPECT_EQ(AsMap(doc->CopyAllValues()), saved);
}

// Equality needs the same file and PCFileName, so a second parse of the same path and a rebuild
// from its store both match. Each Fixture call writes a new numbered file, so a second fixture
// compares unequal, as does a document built with no file.
TEST_F(DocumentValuesTest, DocumentsAreEqualForTheSameFileAndPCFileName) {
    Document first = Fixture();
    std::string path = first->GetFile()->Reference();
    Document second(new KWOPPD(FileRef(path), 0));
    EXPECT_TRUE(*first == *second);

    Settings store;
    ASSERT_TRUE(first->Save(store));
    Document rebuilt = Rebuild(store, path);
    EXPECT_TRUE(*rebuilt == *first);

    Document other = Fixture();
    EXPECT_FALSE(*other == *first);
    Document empty(new KWOPPD(0));
    EXPECT_FALSE(*empty == *first);
}

} // namespace
