// TextConverter: hex sections, the 8-bit language rule, encodings and the
// external UTF-16 form.
#include "core/TextConverter.h"
#include "platform/Log.h"

#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using platform::TextEncoding;

namespace {

// Decodes through DehexBufferFill and returns exactly the count it reports, so decoded zero bytes
// survive into the result; n, when given, receives that count.
std::string Dehex(std::string const& in, uint64_t* n = nullptr) {
    // Filled with 'X' and one byte longer than the input, so if the decoder left out the
    // terminator, the check on out[written] would see an 'X' instead of '\0'.
    std::vector<char> out(in.size() + 1, 'X');
    uint64_t written = TextConverter::DehexBufferFill(in.c_str(), out.data());
    if (n)
        *n = written;
    EXPECT_EQ(out[written], '\0');
    return std::string(out.data(), written);
}

// Adopts a string handed back by a create-style call, so the test releases it; a null result
// becomes the text "<null>", so a failure still compares as text.
std::string Utf8(cf::String const* s) {
    auto held = cf::Adopt(s);
    return held ? held->ToUTF8() : std::string("<null>");
}

// Builds a hex section in the form the converter decodes: "<", two uppercase digits per byte (high
// nibble from c >> 4, low from c & 15), then ">". For example, bytes 0x93 0xFA give "<93FA>".
std::string Hex(std::string const& bytes) {
    static char const kDigits[] = "0123456789ABCDEF";
    std::string out = "<";
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out + ">";
}

// What the iconv program itself makes of a UTF-8 text in the named encoding.
std::string IconvProgram(std::string const& utf8, char const* to) {
    // mkstemp rewrites the XXXXXX suffix in place and opens the file, so path then names the
    // created file, both for the command and for unlink.
    char path[] = "/tmp/vexta-iconv-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, utf8.data(), utf8.size()), static_cast<ssize_t>(utf8.size()));
    close(fd);
    // The encoding name is put on the command line as given, and the file holds the UTF-8 sample.
    std::string command = std::string("iconv -f UTF-8 -t ") + to + " " + path;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[256];
        size_t n;
        // Reads 256-byte chunks until fread returns 0, so output of any length is collected; the
        // pclose check fails the test when iconv exits with an error.
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        EXPECT_EQ(pclose(pipe), 0);
    }
    // The temporary file is removed whether or not popen succeeded; an empty result is caught by
    // the callers' ASSERT_FALSE(bytes.empty()).
    unlink(path);
    return out;
}

// Saves the process-wide system text encoding, sets the given one, and puts the saved one back on
// destruction, so a test's change does not reach later tests that depend on it.
class SystemEncodingGuard {
public:
    explicit SystemEncodingGuard(TextEncoding e) : mOld(platform::SystemTextEncoding()) {
        platform::SetSystemTextEncoding(e);
    }
    ~SystemEncodingGuard() { platform::SetSystemTextEncoding(mOld); }

private:
    TextEncoding mOld;
};

} // namespace

TEST(DehexBufferFill, Sections) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Inside "<...>", tabs, CR, LF and a space between digits are skipped, and both letter cases
    // are accepted. A section with no digits, an odd digit count, a space before ">", a bad digit
    // or no closing ">" is copied as it stands. Once a section fails, every later section is
    // copied too, even a valid one. When the first ">" comes before the first "<", nothing is
    // decoded.
    Case const cases[] = {
        {"<48656C6C6F>", "Hello"},
        {"<4 8>", "H"},
        {"<48 >", "<48 >"},                  // space before ">"
        {"<>", "<>"},                        // no digits
        {"a<41>b<42>c", "aAbBc"},            // text stays in order
        {"x<41>y<4G>z<43>", "xAy<4G>z<43>"}, // invalid section ends decoding
        {"p<414>q", "p<414>q"},              // odd digit count
        {"<\t41\r\n42>", "AB"},
        {"<6c6C>", "ll"},
        {"no sections", "no sections"},
        {"1 > 0 <41>", "1 > 0 <41>"}, // first ">" precedes "<"
        {"<41", "<41"},               // unterminated
        {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Dehex(c.in), c.out) << c.in;

    // "<0041>" decodes to a zero byte and then 'A'. Only the count, 3, tells the true length,
    // because the result holds a zero byte.
    uint64_t n = 0;
    EXPECT_EQ(Dehex("<0041>z", &n), std::string("\0Az", 3));
    EXPECT_EQ(n, 3u);
}

// Exactly 17 names are listed. Matching is case-sensitive ("polish" fails), and an empty or null
// name answers false.
TEST(HexLanguageExceptions, SeventeenNames) {
    HexLanguageExceptions const& list = TextConverter::mExceptionsList;
    EXPECT_EQ(list.Count(), 17u);
    for (char const* name : {"Japanese", "ChineseTrad", "ChineseSimp", "Chinese", "Korean", "Czech",
                             "Russian", "Bulg", "Estonian", "Greek", "Hungarian", "Latvian",
                             "Lithuanian", "Polish", "Romanian", "Slovak", "Slovenian"})
        EXPECT_TRUE(list.IsException(name)) << name;
    for (char const* name : {"English", "polish", "German", "", static_cast<char const*>(nullptr)})
        EXPECT_FALSE(list.IsException(name));
}

TEST(TextConverter, LanguageEncodingTable) {
    struct Row {
        char const* name;
        uint32_t encoding;
    };
    // Each name maps to a fixed encoding number. Lookup is case-sensitive, so "isolatin1" is not
    // found. Unknown names such as "UTF8", and a null name, give 0xFFFF, the value an invalid
    // converter reports.
    Row const rows[] = {
        {"ISOLatin1", 513}, {"ISOLatin2", 514},    {"ISOLatin5", 521},    {"JIS83-RKSJ", 2561},
        {"MacStandard", 0}, {"WindowsANSI", 1280}, {"isolatin1", 0xFFFF}, {"UTF8", 0xFFFF},
    };
    for (Row const& row : rows)
        EXPECT_EQ(TextConverter::LanguageStringToEncoding(row.name), row.encoding) << row.name;
    EXPECT_EQ(TextConverter::LanguageStringToEncoding(nullptr), 0xFFFFu);

    // The name "UTF-8" goes through a lookup that writes one diagnostic line. It must reach the
    // log capture, and nothing may reach stdout.
    platform::LogCapture log;
    testing::internal::CaptureStdout();
    uint32_t utf8 = TextConverter::LanguageStringToEncoding("UTF-8");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "CFStringGetMostCompatibleMacStringEncoding theEncoding = 100 (256)"});
    EXPECT_EQ(utf8, platform::kTextEncodingUnicode);
}

TEST(TextConverter, ConstructorsFollowTheDocument) {
    // Without a third argument the output encoding follows the system encoding, so the guard pins
    // it to ISO Latin 1 to keep the expected output fixed.
    SystemEncodingGuard guard(platform::kTextEncodingISOLatin1);
    TextConverter fromDocument(CString("ISOLatin2"), CString("Polish"));
    EXPECT_TRUE(fromDocument.ValidConverter());
    EXPECT_EQ(fromDocument.GetInputEncoding(), platform::kTextEncodingISOLatin2);
    EXPECT_EQ(fromDocument.GetOutputEncoding(), platform::kTextEncodingISOLatin1);

    // An unknown document encoding name makes the converter invalid, with input encoding 0xFFFF;
    // Convert then returns kTextConverterNoConverter.
    TextConverter unknown(CString("Klingon"), CString("English"));
    EXPECT_FALSE(unknown.ValidConverter());
    EXPECT_EQ(unknown.GetInputEncoding(), 0xFFFFu);
    char text[] = "abc";
    EXPECT_EQ(unknown.Convert(text, sizeof text), kTextConverterNoConverter);

    // An explicit output encoding replaces the system one.
    TextConverter given(CString("MacStandard"), CString("English"), platform::kTextEncodingUTF8);
    EXPECT_EQ(given.GetOutputEncoding(), platform::kTextEncodingUTF8);
    EXPECT_TRUE(given.ValidConverter());

    // A converter built from two encoding numbers has no document. Even when valid, it returns -50
    // for a null buffer.
    TextConverter pair(0, platform::kTextEncodingShiftJIS);
    EXPECT_TRUE(pair.ValidConverter());
    EXPECT_EQ(pair.Convert(nullptr, 10), -50);
}

// Raw 8-bit bytes in a document outside the exception list are Mac OS Roman,
// and stay so for the converter's later texts.
TEST(TextConverter, EightBitRuleByLanguage) {
    // Polish is on the exception list, so a raw 8-bit byte is read in the document's encoding:
    // 0xB1 in ISO Latin 2 becomes "ą" in UTF-8. The buffers are 16 bytes because the UTF-8 result
    // is written back in place and can be longer than the input.
    TextConverter polish(CString("ISOLatin2"), CString("Polish"), platform::kTextEncodingUTF8);
    char raw[16] = "\xB1";
    ASSERT_EQ(polish.Convert(raw, sizeof raw), 0);
    EXPECT_STREQ(raw, "ą");

    // For English, a hex section is read in the document's encoding. A raw 8-bit byte, though,
    // switches this converter to Mac OS Roman, so 0xB1 becomes "±". The switch persists: a later
    // "<B1>" section also gives "±".
    TextConverter english(CString("ISOLatin2"), CString("English"), platform::kTextEncodingUTF8);
    char hex[16] = "<B1>";
    ASSERT_EQ(english.Convert(hex, sizeof hex), 0);
    EXPECT_STREQ(hex, "ą");
    char raw2[16] = "\xB1";
    ASSERT_EQ(english.Convert(raw2, sizeof raw2), 0);
    EXPECT_STREQ(raw2, "±");
    char hexAgain[16] = "<B1>";
    ASSERT_EQ(english.Convert(hexAgain, sizeof hexAgain), 0);
    EXPECT_STREQ(hexAgain, "±");
}

TEST(TextConverter, ConvertLimits) {
    // Towards Shift-JIS an odd byte count keeps every whole character; only a
    // character cut at the end is dropped. A converter made from two encodings
    // (no document) reads 8-bit bytes in its input encoding.
    TextConverter toSjis(platform::kTextEncodingMacJapanese, platform::kTextEncodingShiftJIS);
    struct Case {
        char const* in;
        std::string out;
    };
    Case const sjisCases[] = {
        {"ABC", "ABC"},
        {"\x93\xFA"
         "A",
         "\x93\xFA"
         "A"},
        {"A\x93", "A"},
        {"<41 93>", "A"},
    };
    for (Case const& c : sjisCases) {
        // The buffer is zeroed, so the copied text stays terminated and Convert has spare room to
        // write.
        char buffer[16] = {};
        std::strcpy(buffer, c.in);
        ASSERT_EQ(toSjis.Convert(buffer, sizeof buffer), 0) << c.in;
        EXPECT_EQ(std::string(buffer), c.out) << c.in;
    }

    // At most size - 1 bytes come back, terminated.
    TextConverter toUtf8(CString("MacStandard"), CString("Polish"), platform::kTextEncodingUTF8);
    // With size 4, only size - 1 = 3 output bytes plus a terminator are kept. The three characters
    // would need 6 UTF-8 bytes, so the result is C3 A9, the first byte C3 of the second "é", and
    // then zero.
    char text[8] = "\x8E\x8E\x8E"; // "ééé" in Mac OS Roman
    ASSERT_EQ(toUtf8.Convert(text, 4), 0);
    EXPECT_EQ(std::string(text, 4), std::string("\xC3\xA9\xC3\0", 4));

    // A text that fills its buffer without a terminator is read only within it.
    char full[3] = {'a', 'b', 'c'};
    ASSERT_EQ(toUtf8.Convert(full, sizeof full), 0);
    EXPECT_EQ(std::string(full, 3), std::string("ab\0", 3));

    // Longer texts grow the output block.
    std::string longText(5000, '\x8E');
    std::vector<char> buffer(longText.begin(), longText.end());
    buffer.resize(20000, '\0');
    ASSERT_EQ(toUtf8.Convert(buffer.data(), buffer.size()), 0);
    EXPECT_EQ(std::string(buffer.data()).size(), 10000u);

    // A character that the output encoding cannot hold makes Convert return kTextConverterBadInput
    // and leave the buffer's bytes as they were.
    TextConverter toRoman(CString("ISOLatin2"), CString("Polish"), platform::kTextEncodingMacRoman);
    char unmappable[8] = "\xB1"; // "ą" has no Mac OS Roman form
    EXPECT_EQ(toRoman.Convert(unmappable, sizeof unmappable), kTextConverterBadInput);
    EXPECT_STREQ(unmappable, "\xB1");
}

// Every encoding of the table, raw and as hex sections, against the iconv program.
TEST(TextConverter, EncodingsAgainstIconv) {
    struct Row {
        char const* name;
        TextEncoding encoding;
        std::string sample; // UTF-8
    };
    // Every sample holds characters outside ASCII, so the encoded bytes differ from the UTF-8
    // sample (checked with ASSERT_NE) and the comparison tests real conversion.
    Row const rows[] = {
        {"ISOLatin1", platform::kTextEncodingISOLatin1, "Größe: café ½"},
        {"ISOLatin2", platform::kTextEncodingISOLatin2, "Zażółć gęślą jaźń"},
        {"ISOLatin5", platform::kTextEncodingISOLatin5, "Kağıt boyutu İŞ"},
        {"JIS83-RKSJ", platform::kTextEncodingShiftJIS, "用紙サイズ A4"},
        {"MacStandard", platform::kTextEncodingMacRoman, "Größe • ≥ ∞ ﬁ"},
        {"WindowsANSI", platform::kTextEncodingWindowsLatin1, "Coût € – “x”"},
    };
    for (Row const& row : rows) {
        std::string bytes = IconvProgram(row.sample, platform::IconvName(row.encoding));
        ASSERT_FALSE(bytes.empty()) << row.name;
        ASSERT_NE(bytes, row.sample) << row.name;

        // Japanese is on the exception list, so raw 8-bit bytes are read in the named encoding.
        // The raw form and the hex-section form must then both give back the sample.
        TextConverter converter(CString(row.name), CString("Japanese"),
                                platform::kTextEncodingUTF8);
        EXPECT_EQ(Utf8(converter.ConvertToCFString(bytes.c_str(), 0)), row.sample) << row.name;
        EXPECT_EQ(Utf8(converter.ConvertToCFString(Hex(bytes).c_str(), 0)), row.sample) << row.name;

        std::vector<char> buffer(bytes.begin(), bytes.end());
        // Four output bytes per input byte plus a terminator leaves room for the in-place UTF-8
        // result.
        buffer.resize(bytes.size() * 4 + 1, '\0');
        ASSERT_EQ(converter.Convert(buffer.data(), buffer.size()), 0) << row.name;
        EXPECT_EQ(std::string(buffer.data()), row.sample) << row.name;
    }
}

TEST(TextConverter, Utf8Documents) {
    // Any stdout output made while constructing with "UTF-8" is captured and discarded, to keep
    // test output quiet.
    testing::internal::CaptureStdout();
    TextConverter converter(CString("UTF-8"), CString("Japanese"), platform::kTextEncodingShiftJIS);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(converter.GetInputEncoding(), platform::kTextEncodingUnicode);
    ASSERT_TRUE(converter.ValidConverter());

    // Valid UTF-8 bytes and a hex section are both read as UTF-8: "<E697A5>" gives 日.
    EXPECT_EQ(Utf8(converter.ConvertToCFString("Caf\xC3\xA9 <E697A5>", 0)), "Café 日");
    // Bytes that are not UTF-8 are shown as Mac OS Roman rather than lost.
    EXPECT_EQ(Utf8(converter.ConvertToCFString("\xE9t\xE9", 0)), "ÈtÈ");

    // In-place conversion reads the document's bytes as UTF-8.
    char ascii[16] = "Paper";
    ASSERT_EQ(converter.Convert(ascii, sizeof ascii), 0);
    EXPECT_STREQ(ascii, "Paper");
    char day[16] = "<E697A5>";
    ASSERT_EQ(converter.Convert(day, sizeof day), 0);
    // The output encoding is Shift-JIS, so the decoded 日 must match iconv's bytes for it.
    EXPECT_EQ(std::string(day), IconvProgram("日", "SHIFT_JIS"));
}

TEST(TextConverter, ConvertToCFStringEdges) {
    TextConverter converter(CString("JIS83-RKSJ"), CString("Japanese"));
    // A null text gives an empty string, not a null one.
    EXPECT_EQ(Utf8(converter.ConvertToCFString(nullptr, 0)), "");
    // A lone lead byte cannot be read as Shift-JIS; its Mac OS Roman reading is kept.
    EXPECT_EQ(Utf8(converter.ConvertToCFString("A\x81", 0)), "AÅ");

    // As with the lone Shift-JIS lead byte, 0x81 is given its Mac OS Roman reading "Å".
    TextConverter windows(CString("WindowsANSI"), CString("English"));
    EXPECT_EQ(Utf8(windows.ConvertToCFString("\x81", 0)), "Å");
}

TEST(TextConverter, ConvertToCFStringReadsEveryText) {
    TextConverter converter(CString("ISOLatin1"), CString("English"));
    // The 500 texts all differ, so each result must come from its own input and never from an
    // earlier call.
    for (int i = 0; i < 500; ++i) {
        std::string text = "Choice " + std::to_string(i);
        EXPECT_EQ(Utf8(converter.ConvertToCFString(text.c_str(), 0)), text);
    }
    // Plain text and a hex section that decodes to the same bytes give the same string. Raw bytes
    // are read as ISO Latin 1 here: 0xC9 becomes É (C3 89) and 0xE9 becomes é (C3 A9).
    EXPECT_EQ(Utf8(converter.ConvertToCFString("On", 0)), "On");
    EXPECT_EQ(Utf8(converter.ConvertToCFString("<4F>n", 0)), "On");
    EXPECT_EQ(Utf8(converter.ConvertToCFString("\xC9t\xE9", 0)), "\xC3\x89t\xC3\xA9");
    std::string const longText(40, 'x');
    EXPECT_EQ(Utf8(converter.ConvertToCFString(longText.c_str(), 0)), longText);
    // The static form reads the same, for texts made later than their document.
    EXPECT_EQ(Utf8(TextConverter::TranslationString(platform::kTextEncodingShiftJIS, "<93FA>")),
              "\xE6\x97\xA5");
}

TEST(TextConverter, CFStringToCstring) {
    // The guard pins the system encoding to Mac OS Roman, the target of CFStringToCstring here:
    // "Größe" becomes G r 0x9A 0xA7 e.
    SystemEncodingGuard guard(platform::kTextEncodingMacRoman);
    auto good = cf::Adopt(cf::String::CreateWithUTF8("Größe"));
    char buffer[32];
    EXPECT_TRUE(TextConverter::CFStringToCstring(good.get(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Gr\x9A\xA7"
                         "e");

    // When a text has no form in the system encoding, the call returns false and writes
    // "Translation Error", cut to the buffer size minus one ("Trans" in 6 bytes). A convertible
    // text too long for the buffer also fails and gets the message cut the same way ("Tra" in 4).
    auto bad = cf::Adopt(cf::String::CreateWithUTF8("日本"));
    EXPECT_FALSE(TextConverter::CFStringToCstring(bad.get(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Translation Error");
    char small[6];
    EXPECT_FALSE(TextConverter::CFStringToCstring(bad.get(), small, sizeof small));
    EXPECT_STREQ(small, "Trans");
    // A text that does not fit is not cut silently.
    EXPECT_FALSE(TextConverter::CFStringToCstring(good.get(), small, 4));
    EXPECT_STREQ(small, "Tra");
}

TEST(ExternalForm, RoundTripAndByteOrders) {
    // The last character is a four-byte UTF-8 sequence outside the 16-bit range. The size check
    // expects two bytes per unit of Length plus two for the byte-order mark at the start.
    auto s = cf::Adopt(cf::String::CreateWithUTF8("Größe 日本 \xF0\x9F\x96\xA8"));
    std::vector<uint8_t> external = CFStringToExternal(s.get());
    ASSERT_EQ(external.size(), (s->Length() + 1) * 2);
    char16_t bom;
    // The mark is read in host byte order, so 0xFEFF means the units follow in host order.
    std::memcpy(&bom, external.data(), 2);
    EXPECT_EQ(bom, 0xFEFF);
    auto back = cf::Adopt(ExtenalToCFString(external.data(), external.size()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equal(*s));

    // A null string gives an empty vector, and a null buffer gives a null string.
    EXPECT_TRUE(CFStringToExternal(nullptr).empty());
    EXPECT_EQ(ExtenalToCFString(nullptr, 4), nullptr);

    // FE FF marks big-endian units 0041 and 65E5, giving "A日". Without a mark the bytes are read
    // big-endian and the odd last byte is ignored, giving "AB". FF FE marks little-endian, giving
    // "A". Length 0 gives an empty string rather than null.
    uint8_t const bigEndian[] = {0xFE, 0xFF, 0x00, 0x41, 0x65, 0xE5};
    uint8_t const noMark[] = {0x00, 0x41, 0x00, 0x42, 0x00};
    uint8_t const little[] = {0xFF, 0xFE, 0x41, 0x00};
    EXPECT_EQ(Utf8(ExtenalToCFString(bigEndian, sizeof bigEndian)), "A日");
    EXPECT_EQ(Utf8(ExtenalToCFString(noMark, sizeof noMark)), "AB");
    EXPECT_EQ(Utf8(ExtenalToCFString(little, sizeof little)), "A");
    EXPECT_EQ(Utf8(ExtenalToCFString(little, 0)), "");
}
