/*
 * Tests the XML property list reader and writer on the cf value types. A sample tree holding every
 * plist type must come back as an equal tree and identical text. Hand-written XML must read
 * correctly, damaged input must fail with an error, and values with no plist form must be refused
 * on writing. File writing must keep an existing file's mode, leave no other file in the folder,
 * and turn a symbolic link at the path into a regular file. SampleTree builds the shared fixture,
 * and Value turns each typed pointer into a base Ref for SetValue and Append.
 */
#include "platform/cf/PropertyList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFBoolean.h"
#include "platform/cf/CFData.h"
#include "platform/cf/CFDate.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFURL.h"

using namespace cf;
using namespace std::string_view_literals;

namespace {

// The temporary Ref lives until the end of the full expression, so the pointer from get() stays
// valid through the SetValue or Append call.
template <typename T> Ref<const Object> Value(const T* object) {
    return Ref<const Object>(object);
}

// A dictionary holding every value type, nested two levels.
Ref<const Dictionary> SampleTree() {
    // Keys go in unsorted, so the sorted output order checked below comes from the writer.
    Ref<MutableDictionary> root(MutableDictionary::Create());
    root->SetValue("string", Value(String::CreateWithUTF8("Größe <&> \"q\" 日本")).get());
    root->SetValue("empty", Value(String::CreateWithUTF8("")).get());
    root->SetValue("int", Value(Number::Create(-42)).get());
    root->SetValue("big", Value(Number::Create(INT64_MAX)).get());
    // 0.1 has no exact binary form, so the equality check needs the writer to give enough digits
    // to recover the same double.
    root->SetValue("real", Value(Number::CreateReal(0.1)).get());
    root->SetValue("yes", True());
    root->SetValue("no", False());
    root->SetValue("data", Value(Data::Create("\x00\x01\xfe\xff"sv)).get());
    root->SetValue("date", Value(Date::Create(-31622400.0)).get()); // 2000-01-01
    Ref<MutableArray> list(MutableArray::Create());
    list->Append(Value(Number::Create(1)).get());
    Ref<MutableDictionary> inner(MutableDictionary::Create());
    inner->SetValue("site", Value(Number::Create(3)).get());
    inner->SetValue("ps", Value(String::CreateWithUTF8("%%BeginFeature: *Duplex None\n")).get());
    list->Append(inner.get());
    list->Append(Value(Array::Create({})).get());
    root->SetValue("list", list.get());
    root->SetValue("emptyDict", Value(Dictionary::Create({}, {})).get());
    return root;
}

} // namespace

TEST(PropertyList, EveryTypeRoundTripsThroughXML) {
    Ref<const Dictionary> tree = SampleTree();
    std::string xml;
    std::string error;
    ASSERT_TRUE(WritePropertyList(*tree, xml, &error)) << error;
    // The written layout is fixed: a key line, a newline, then a tab-indented value, with the
    // 64-bit maximum written in full.
    EXPECT_NE(xml.find("<key>big</key>\n\t<integer>9223372036854775807</integer>"),
              std::string::npos);
    EXPECT_NE(xml.find("<date>2000-01-01T00:00:00Z</date>"), std::string::npos);
    // Keys are written sorted, whatever the insertion order.
    EXPECT_LT(xml.find("<key>big</key>"), xml.find("<key>string</key>"));

    Ref<const Object> back = ReadPropertyList(xml, &error);
    ASSERT_TRUE(back) << error;
    // Equal compares the trees deeply; Description prints the read tree when they differ.
    EXPECT_TRUE(Equal(back.get(), tree.get())) << back->Description();
    const auto* dictionary = As<Dictionary>(back.get());
    ASSERT_TRUE(dictionary);
    EXPECT_TRUE(dictionary->GetValueAs<Number>("real")->IsReal());
    EXPECT_FALSE(dictionary->GetValueAs<Number>("int")->IsReal());

    // Writing the read tree gives byte-identical text, so the output depends only on content.
    std::string again;
    ASSERT_TRUE(WritePropertyList(*back, again));
    EXPECT_EQ(again, xml);
}

// The reader accepts an XML declaration, a DOCTYPE, indentation, a key and its value on one line,
// and an array at the top level.
TEST(PropertyList, ReadsHandWrittenXML) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<array>
  <dict>
    <key>PCFileName</key><string>VX5000.PPD</string>
    <key>Address</key><string>10.0.0.5</string>
    <key>Bidi</key><true/>
  </dict>
  <real>2.5</real>
</array>
</plist>)";
    std::string error;
    Ref<const Object> root = ReadPropertyList(xml, &error);
    ASSERT_TRUE(root) << error;
    const auto* array = As<Array>(root.get());
    ASSERT_TRUE(array);
    ASSERT_EQ(array->Count(), 2u);
    const auto* printer = array->GetValueAtIndexAs<Dictionary>(0);
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->GetValueAs<String>("PCFileName")->ToUTF8(), "VX5000.PPD");
    // True reads back as the shared True() object, so a pointer comparison suffices.
    EXPECT_EQ(printer->GetValue("Bidi"), True());
    EXPECT_DOUBLE_EQ(array->GetValueAtIndexAs<Number>(1)->DoubleValue(), 2.5);
}

TEST(PropertyList, StringsHoldingANulCharacterEndThere) {
    // A damaged file; reading it once aborted inside libplist.
    auto xml = "<plist><array><string>a\0b</string><string></string></array></plist>"sv;
    // The string_view keeps its length, so the reader receives the NUL and the bytes after it; the
    // empty string still gives an empty String.
    Ref<const Object> root = ReadPropertyList(xml);
    const auto* array = As<Array>(root.get());
    ASSERT_TRUE(array);
    EXPECT_EQ(array->GetValueAtIndexAs<String>(0)->ToUTF8(), "a");
    EXPECT_TRUE(array->GetValueAtIndexAs<String>(1)->IsEmpty());
}

// Each input must give null and an error: empty text, non-XML text, an unterminated string, a dict
// value without a key, a short binary block, and arrays nested 100000 deep.
TEST(PropertyList, BadInputGivesAnError) {
    std::string deep = "<plist>";
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    const std::string cases[] = {
        "",
        "garbage",
        "<plist><array><string>unterminated",
        "<plist><dict><string>value without key</string></dict></plist>",
        "bplist00\xd1\x01\x02",
        deep,
    };
    for (const auto& xml : cases) {
        std::string error;
        // Only the first 60 characters go into the message, so the deep case stays readable.
        EXPECT_FALSE(ReadPropertyList(xml, &error)) << xml.substr(0, 60);
        EXPECT_FALSE(error.empty()) << xml.substr(0, 60);
    }
}

// Writing refuses a URL (naming it in the error), a number used as a key, a string holding a NUL,
// and an array that contains itself.
TEST(PropertyList, ValuesWithoutAPlistFormAreRefused) {
    std::string xml;
    std::string error;
    Ref<MutableArray> array(MutableArray::Create());
    array->Append(Value(URL::CreateWithFileSystemPath("/tmp")).get());
    EXPECT_FALSE(WritePropertyList(*array, xml, &error));
    EXPECT_NE(error.find("URL"), std::string::npos);

    Ref<MutableDictionary> numericKey(MutableDictionary::Create());
    numericKey->SetValue(Value(Number::Create(1)).get(), True());
    EXPECT_FALSE(WritePropertyList(*numericKey, xml, &error));

    Ref<const String> nul(String::CreateWithCharacters(u"a\0b"sv));
    EXPECT_FALSE(WritePropertyList(*nul, xml, &error));

    // An array holding itself would recurse forever.
    Ref<MutableArray> loop(MutableArray::Create());
    loop->Append(loop.get());
    EXPECT_FALSE(WritePropertyList(*loop, xml, &error));
    loop->RemoveAll(); // break the cycle so nothing leaks
}

TEST(PropertyList, FilesAreWrittenAtomically) {
    char folderTemplate[] = "/tmp/plist_test_XXXXXX";
    ASSERT_TRUE(mkdtemp(folderTemplate));
    std::filesystem::path folder = folderTemplate;
    std::string path = (folder / "PrinterList.plist").string();

    Ref<const Dictionary> tree = SampleTree();
    std::string error;
    ASSERT_TRUE(WritePropertyListFile(*tree, path, &error)) << error;
    // Changing the mode to 0640 lets the second write show that the replacement keeps the existing
    // file's mode.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(WritePropertyListFile(*tree, path, &error)) << error; // replaces in place

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left behind

    Ref<const Object> back = ReadPropertyListFile(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(Equal(back.get(), tree.get()));

    // A read error names the missing file, and a write into an absent folder fails.
    EXPECT_FALSE(ReadPropertyListFile((folder / "missing.plist").string(), &error));
    EXPECT_NE(error.find("missing.plist"), std::string::npos);
    EXPECT_FALSE(WritePropertyListFile(*tree, (folder / "no/such/dir.plist").string(), &error));

    // A link planted at the name lends its target's mode to nothing.
    std::string open = (folder / "open.txt").string();
    std::ofstream(open) << "x";
    chmod(open.c_str(), 0666);
    std::string planted = (folder / "Planted.plist").string();
    ASSERT_EQ(symlink(open.c_str(), planted.c_str()), 0);
    ASSERT_TRUE(WritePropertyListFile(*tree, planted, &error)) << error;
    ASSERT_EQ(lstat(planted.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The link becomes a regular file with mode 0644 rather than taking the target's 0666.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    std::filesystem::remove_all(folder);
}
