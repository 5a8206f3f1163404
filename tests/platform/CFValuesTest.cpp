/*
 * Checks the cf value layer case by case: retain counts and the Ref holder, equality and hashing
 * across value types, string comparison, encoding and editing, byte data, number clamping, arrays,
 * dictionaries, UUID text, and file and network URL parsing. Each test builds its own values, and
 * S wraps a new string so its creation reference is released with the Ref. Several tests read
 * retain counts directly, so any change in who retains a value shows up as a changed count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string_view>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFBoolean.h"
#include "platform/cf/CFData.h"
#include "platform/cf/CFDate.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFURL.h"
#include "platform/cf/CFUUID.h"

using namespace cf;
using namespace platform;
using namespace std::string_view_literals;

namespace {

// Adopt takes over the creation reference without adding one, so the returned Ref counts 1.
// Temporaries such as S("a").get() live to the end of their full expression.
Ref<const String> S(std::string_view utf8) {
    return Adopt(String::CreateWithUTF8(utf8));
}

} // namespace

// Counts traced: 1 after creation, 2 after Retain, and 5 once the array holds it twice and the
// dictionary once. Replacing the dictionary's value and removing one array slot bring it to 3;
// freeing both containers at the scope's end brings it to 2.
TEST(CFBase, RetainReleaseCountsAndContainerReferences) {
    const String* s = String::CreateWithUTF8("x");
    EXPECT_EQ(GetRetainCount(s), 1);
    EXPECT_EQ(Retain(s), s);
    EXPECT_EQ(GetRetainCount(s), 2);
    {
        Ref<MutableArray> array(MutableArray::Create());
        array->Append(s);
        array->Append(s);
        Ref<MutableDictionary> dictionary(MutableDictionary::Create());
        dictionary->SetValue("k", s);
        EXPECT_EQ(GetRetainCount(s), 5);
        dictionary->SetValue("k", Boolean::Get(true)); // replacing drops the old value
        array->RemoveValueAtIndex(0);
        EXPECT_EQ(GetRetainCount(s), 3);
    }
    EXPECT_EQ(GetRetainCount(s), 2);
    Release(s);
    Release(s); // deleted here; the sanitizer build would report a leak or a double free
    // Release, Retain and GetRetainCount all accept null, the last reporting 0.
    Release(nullptr);
    EXPECT_EQ(Retain(static_cast<const Object*>(nullptr)), nullptr);
    EXPECT_EQ(GetRetainCount(nullptr), 0);
}

// a starts at 1 and the copy b makes 2. Retained adds one for c, making 3, and c.reset drops it
// again. release() hands a's reference out without decrementing, so raw still counts 2 until
// Release(raw) leaves only b's.
TEST(CFBase, RefHolder) {
    Ref<const String> a = S("a");
    Ref<const Object> b = a; // copies take a reference
    EXPECT_EQ(GetRetainCount(a.get()), 2);
    Ref<const Object> c = Ref<const String>::Retained(a.get());
    EXPECT_EQ(GetRetainCount(a.get()), 3);
    c.reset();
    const String* raw = a.release();
    EXPECT_FALSE(a);
    EXPECT_EQ(GetRetainCount(raw), 2);
    Release(raw);
    EXPECT_EQ(GetRetainCount(b.get()), 1);
}

// Numbers compare by value across integer and real, so 1 equals 1.0 and 2 hashes like 2.0; this
// lets a dictionary find an integer key through a real one. A string never equals a number, even
// with the same text.
TEST(CFBase, EqualityAndSharedBooleans) {
    EXPECT_TRUE(Equal(nullptr, nullptr));
    EXPECT_FALSE(Equal(S("a").get(), nullptr));
    EXPECT_TRUE(Equal(S("a").get(), S("a").get()));
    EXPECT_FALSE(Equal(S("1").get(), Adopt(Number::Create(1)).get()));
    EXPECT_TRUE(Equal(Adopt(Number::Create(1)).get(), Adopt(Number::CreateReal(1.0)).get()));
    EXPECT_FALSE(Equal(Adopt(Number::Create(1)).get(), Adopt(Number::CreateReal(1.5)).get()));
    EXPECT_EQ(Hash(Adopt(Number::Create(2)).get()), Hash(Adopt(Number::CreateReal(2.0)).get()));

    const Boolean* t = True();
    // True() hands out a shared instance that releases do not free: after two releases,
    // Boolean::Get(true) still returns the same pointer, still true.
    Release(t); // the shared instances survive any release
    Release(t);
    EXPECT_TRUE(True()->Value());
    EXPECT_FALSE(False()->Value());
    EXPECT_EQ(Boolean::Get(true), t);
}

// Exact comparison puts upper case first, so Letter sorts before letter (-1). Folded comparison
// ignores case beyond ASCII, in Latin, Polish and Greek letters. b against A is 1 either way.
TEST(CFString, CaseInsensitiveCompareFindAndPrefix) {
    struct {
        const char* a;
        const char* b;
        int exact;
        int folded;
    } cases[] = {
        {"Letter", "letter", -1, 0},
        {"ÄBC", "äbc", -1, 0},
        {"Łódź", "łÓDŹ", -1, 0},
        {"ΑΒΓ", "αβγ", -1, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"b", "A", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(S(c.a)->Compare(*S(c.b)), c.exact);
        EXPECT_EQ(S(c.a)->Compare(*S(c.b), true), c.folded);
    }
    auto text = S("Print Quality: Fine");
    // Case-folded, quality is found after the six characters of "Print "; exact, it is not found.
    EXPECT_EQ(text->Find(*S("quality"), true), 6u);
    EXPECT_EQ(text->Find(*S("quality")), String::npos);
    // Starting at index 3 skips the i of Print at 2 and finds the one in Quality at 10.
    EXPECT_EQ(text->Find(*S("i"), false, 3), 10u);
    EXPECT_TRUE(text->HasPrefix(*S("Print")));
    EXPECT_FALSE(text->HasPrefix(*S("print")));
    EXPECT_TRUE(text->HasSuffix(*S("Fine")));
    // Length counts UTF-16 units: the emoji lies outside the basic plane and takes a surrogate
    // pair, 2.
    EXPECT_EQ(S("😀")->Length(), 2u);
}

// Without a substitute byte, GetBytes fails and empties the output, even of earlier content. With
// '?', each unrepresentable character is replaced: Latin-1 lacks both 日 and €, MacRoman only 日.
TEST(CFString, UnrepresentableCharactersFailOrAreSubstituted) {
    auto text = S("A日€B");
    std::string out = "stale";
    EXPECT_FALSE(text->GetBytes(kTextEncodingISOLatin1, out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(text->GetBytes(kTextEncodingISOLatin1, out, '?'));
    EXPECT_EQ(out, "A??B");
    ASSERT_TRUE(text->GetBytes(kTextEncodingMacRoman, out, '?'));
    EXPECT_EQ(out, "A?\xdb"
                   "B"sv);
    ASSERT_TRUE(S("x😀y")->GetBytes(kTextEncodingMacRoman, out, '?'));
    EXPECT_EQ(out, "x?y"); // a surrogate pair is one character

    // A lone high surrogate makes strict UTF-8 conversion fail, and ToUTF8 puts U+FFFD in its
    // place. UTF-16BE with '?' gives each character as a zero high byte followed by its low byte.
    Ref<const String> lone(String::CreateWithCharacters(u"a\xD800z"));
    EXPECT_FALSE(lone->GetBytes(kTextEncodingUTF8, out));
    EXPECT_EQ(lone->ToUTF8(), "a\uFFFDz");
    ASSERT_TRUE(lone->GetBytes(kTextEncodingUTF16BE, out, '?'));
    EXPECT_EQ(out, "\0a\0?\0z"sv);
}

// Inserting the string into itself doubles it, so the source must be read before the edit.
// ReplaceAll returns its count, 4 for two o's in each half. Delete(6, 100) reaches past the end
// and removes only what is there, leaving Hell00. An invalid UTF-8 byte is appended as U+FFFD.
TEST(CFString, MutableEditing) {
    Ref<MutableString> s(MutableString::Create());
    s->AppendUTF8("Hello");
    s->Append(*S(" World"));
    s->Insert(0, *s); // inserting itself
    EXPECT_EQ(s->ToUTF8(), "Hello WorldHello World");
    EXPECT_EQ(s->ReplaceAll(*S("o"), *S("00")), 4u);
    EXPECT_EQ(s->ToUTF8(), "Hell00 W00rldHell00 W00rld");
    s->Delete(6, 100);
    s->Replace(0, 1, *S("J"));
    EXPECT_EQ(s->ToUTF8(), "Jell00");
    s->AppendUTF8("\xff!");
    EXPECT_EQ(s->ToUTF8(), "Jell00\uFFFD!");
    Ref<const String> sub(s->CreateSubstring(1, 3));
    EXPECT_EQ(sub->ToUTF8(), "ell");
}

// The embedded zero byte counts, giving length 4. ReplaceBytes(1, 2, ...) swaps b and the zero for
// XYZ, and SetLength(7) pads with two zero bytes. Description prints hex in angle brackets.
TEST(CFData, BytesAndMutation) {
    Ref<MutableData> data(MutableData::Create());
    data->Append("ab\0c"sv);
    EXPECT_EQ(data->Length(), 4u);
    data->ReplaceBytes(1, 2, "XYZ", 3);
    EXPECT_EQ(data->View(), "aXYZc");
    data->SetLength(7);
    EXPECT_EQ(data->View(), "aXYZc\0\0"sv);
    Ref<const Data> copy(Data::CreateCopy(*data));
    EXPECT_TRUE(Equal(copy.get(), data.get()));
    EXPECT_EQ(Adopt(Data::Create("\x01\xab"sv))->Description(), "<01ab>");
}

// Narrowing clamps rather than wraps: 5000000000 gives INT32_MAX and 1e300 gives INT64_MAX. A real
// truncates toward zero, so -2.75 becomes -2, and NaN becomes 0.
TEST(CFNumber, TypesAndConversions) {
    Ref<const Number> big(Number::Create(5000000000));
    EXPECT_FALSE(big->IsReal());
    EXPECT_EQ(big->Int64Value(), 5000000000);
    EXPECT_EQ(big->Int32Value(), INT32_MAX);
    Ref<const Number> real(Number::CreateReal(-2.75));
    EXPECT_TRUE(real->IsReal());
    EXPECT_EQ(real->Int64Value(), -2);
    EXPECT_EQ(Adopt(Number::CreateReal(1e300))->Int64Value(), INT64_MAX);
    EXPECT_EQ(Adopt(Number::CreateReal(NAN))->Int64Value(), 0);
}

// After a, a null append and b at index 0, the array is b, a: the count of 2 shows the null was
// not stored, and an insert beyond the end is ignored. IndexOf matches by value, since S("a") is a
// new object. The copy keeps both values after RemoveAll, so a counts its own Ref plus the copy's,
// 2.
TEST(CFArray, ContentsAndBounds) {
    auto a = S("a");
    auto b = S("b");
    Ref<MutableArray> array(MutableArray::Create());
    array->Append(a.get());
    array->Append(nullptr);
    array->Insert(0, b.get());
    array->Insert(9, a.get()); // out of range: ignored
    ASSERT_EQ(array->Count(), 2u);
    EXPECT_EQ(array->GetValueAtIndex(0), b.get());
    EXPECT_EQ(array->GetValueAtIndex(5), nullptr);
    EXPECT_EQ(array->IndexOf(S("a").get()), 1u);
    array->Exchange(0, 1);
    EXPECT_EQ(array->GetValueAtIndexAs<String>(0)->ToUTF8(), "a");
    EXPECT_EQ(array->GetValueAtIndexAs<Number>(0), nullptr);
    Ref<const Array> copy(Array::CreateCopy(*array));
    EXPECT_TRUE(Equal(copy.get(), array.get()));
    array->RemoveAll();
    EXPECT_EQ(copy->Count(), 2u);
    EXPECT_EQ(GetRetainCount(a.get()), 2);
}

// Keys stay in insertion order, c, a, b, 7, and removing c leaves a, b, 7 with lookups still
// working. Key 7 is found through the real 7.0, since Equal and Hash treat them alike. AddValue
// only adds and ReplaceValue only replaces. The copy's count of 4 is a, b, 7 and m.
TEST(CFDictionary, LookupByValueAndOrder) {
    Ref<MutableDictionary> dictionary(MutableDictionary::Create());
    for (const char* key : {"c", "a", "b"})
        dictionary->SetValue(key, S(key).get());
    dictionary->SetValue(Adopt(Number::Create(7)).get(), True()); // any hashable key

    EXPECT_EQ(dictionary->Count(), 4u);
    EXPECT_EQ(dictionary->GetValueAs<String>("a")->ToUTF8(), "a");
    EXPECT_EQ(dictionary->GetValue(Adopt(Number::CreateReal(7.0)).get()), True());
    EXPECT_EQ(dictionary->GetValue("missing"), nullptr);

    dictionary->RemoveValue("c");
    std::vector<std::string> keys;
    for (const Object* key : dictionary->Keys())
        keys.push_back(key->Description());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "7"}));
    EXPECT_EQ(dictionary->GetValueAs<String>("b")->ToUTF8(), "b"); // index kept after removal

    dictionary->AddValue(S("a").get(), False());     // present: not replaced
    dictionary->ReplaceValue(S("z").get(), False()); // absent: not added
    EXPECT_EQ(dictionary->GetValueAs<String>("a")->ToUTF8(), "a");
    EXPECT_FALSE(dictionary->ContainsKey("z"));

    // A mutable key edited after insertion does not disturb the dictionary.
    Ref<MutableString> key(MutableString::Create());
    key->AppendUTF8("m");
    dictionary->SetValue(key.get(), True());
    key->AppendUTF8("x");
    EXPECT_EQ(dictionary->GetValue("m"), True());
    EXPECT_EQ(dictionary->GetValue("mx"), nullptr);

    Ref<const Dictionary> copy(Dictionary::CreateCopy(*dictionary));
    EXPECT_TRUE(Equal(copy.get(), dictionary.get()));
    dictionary->RemoveAll();
    EXPECT_EQ(dictionary->Count(), 0u);
    EXPECT_EQ(copy->Count(), 4u);
}

// 8-4-4-4-12 upper-case hex digits, version 4, variant 8-B.
static bool IsVersion4UUIDText(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = text[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return text[14] == '4' && std::string_view("89AB").find(text[19]) != std::string_view::npos;
}

// Fifty strings must all be well formed and all distinct.
TEST(CFUUID, UpperCaseVersion4WithDashes) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        Ref<const String> uuid(CreateUUIDString());
        std::string text = uuid->ToUTF8();
        EXPECT_TRUE(IsVersion4UUIDText(text)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 50u);
}

// A space is written %20 and a percent sign %25 in the URL text, while Path gives back the decoded
// form.
TEST(CFURL, FileURLsFromPathsAndText) {
    Ref<const URL> fromPath(
        URL::CreateWithFileSystemPath("/Library/Printers/PPDs/My Printer%.ppd"));
    EXPECT_EQ(fromPath->String(), "file:///Library/Printers/PPDs/My%20Printer%25.ppd");
    EXPECT_EQ(fromPath->Path(), "/Library/Printers/PPDs/My Printer%.ppd");
    EXPECT_EQ(fromPath->LastPathComponent(), "My Printer%.ppd");
    EXPECT_EQ(fromPath->PathExtension(), "ppd");

    struct {
        const char* text;
        const char* scheme;
        const char* host;
        const char* path;
        const char* last;
    } cases[] = {
        {"file://localhost/tmp/a%20b/c.plist", "file", "", "/tmp/a b/c.plist", "c.plist"},
        {"file:///tmp/dir/", "file", "", "/tmp/dir", "dir"},
        {"file:///", "file", "", "/", "/"},
        {"HTTP://Printer.local:631/ipp/print?x=1", "HTTP", "Printer.local", "/ipp/print", "print"},
        {"ipp://[fe80::1]/printers/q", "ipp", "[fe80::1]", "/printers/q", "q"},
        {"dnssd://Vexta%20Q._ipp._tcp.local./", "dnssd", "Vexta Q._ipp._tcp.local.", "/", "/"},
        {"mdns://10.0.0.5/", "mdns", "10.0.0.5", "/", "/"},
    };
    // Traced through the cases: a localhost host reads as empty and a trailing slash leaves the
    // path. The root's last component is /, and the scheme keeps its case. IPv6 brackets stay in
    // the host, a dnssd host is percent-decoded, and the query is not part of the path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<const URL> url(URL::CreateWithString(c.text));
        ASSERT_TRUE(url);
        EXPECT_EQ(url->Scheme(), c.scheme);
        EXPECT_EQ(url->Host(), c.host);
        EXPECT_EQ(url->Path(), c.path);
        EXPECT_EQ(url->LastPathComponent(), c.last);
    }
    Ref<const URL> localhost(URL::CreateWithString("file://localhost/tmp/x"));
    // The localhost host is dropped from the text, so this equals the URL built from the bare
    // path.
    EXPECT_EQ(localhost->String(), "file:///tmp/x");
    EXPECT_TRUE(Equal(localhost.get(), Adopt(URL::CreateWithFileSystemPath("/tmp/x")).get()));

    // Refused: empty text, text without a scheme, a scheme starting with a digit, an unescaped
    // space, a bad or cut-off escape, and a port above 65535.
    for (const char* bad : {"", "no scheme", "/just/a/path", "file:///a b", "file:///bad%zz",
                            "file:///cut%2", "1http://x/", "http://h:99999/"}) {
        EXPECT_EQ(URL::CreateWithString(bad), nullptr) << bad;
    }
}

// The directory flag adds the trailing slash. The appended name has its space and # escaped as %20
// and %23, and deleting it gives back a URL equal to the folder, slash included.
TEST(CFURL, PathComponentEdits) {
    Ref<const URL> folder(URL::CreateWithFileSystemPath("/tmp/KWO", true));
    EXPECT_EQ(folder->String(), "file:///tmp/KWO/");
    Ref<const URL> file(folder->CreateCopyAppendingPathComponent("reply #1.txt"));
    EXPECT_EQ(file->String(), "file:///tmp/KWO/reply%20%231.txt");
    EXPECT_EQ(file->LastPathComponent(), "reply #1.txt");
    Ref<const URL> up(file->CreateCopyDeletingLastPathComponent());
    EXPECT_TRUE(Equal(up.get(), folder.get()));
}
