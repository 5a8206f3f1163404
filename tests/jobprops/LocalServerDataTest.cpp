// The callbacks of the local set: the XML that stands in for the controller,
// byte for byte, and the stubs.
#include <fstream>
#include <sstream>

#include "jobprops/CallbackTestSupport.h"
#include "platform/Log.h"

namespace jobprops_test {

// The golden file's text.
std::string GoldenLocalXML() {
    // Binary mode keeps the line endings exactly as stored, which the byte-for-byte comparison
    // needs. If the file is missing, the result is empty, and the golden test stops at its
    // non-empty check.
    std::ifstream file(std::string(VEXTA_SOURCE_DIR) +
                           "/tests/jobprops/golden/local-server-data.xml",
                       std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The block the golden file was made from: installed options at entries 3 and 7.
void FillGoldenBlock(SharedMemoryList& block) {
    // Nine entries at indices 0 to 8. The list "3,7," below marks KWFinisher and KWTrays as the
    // installed options.
    const char* entries[][2] = {
        {"KWDuplex", "None"},      {"KWStaple", "Off"}, {"KWColorMode", "CMYK"},
        {"KWFinisher", "Booklet"}, {"PageSize", "A4"},  {"KWMailbox", "Off"},
        {"KWMailboxName", ""},     {"KWTrays", "3"},    {"InputSlot", "AutoSelect"}};
    for (size_t i = 0; i < std::size(entries); ++i) {
        SetSharedListFieldText(block.keys[i], entries[i][0]);
        SetSharedListFieldText(block.values[i], entries[i][1]);
    }
    // The count must match the number of filled slots, here 9.
    SetSharedListFieldNumber(block.entryCount, static_cast<long>(std::size(entries)));
    SetSharedListFieldText(block.installedOptionList, "3,7,");
    SetSharedListFieldText(block.ppdPath, "/tmp/VextaSample.ppd");
    SetSharedListFieldText(block.twoWayFlag, "0");
    SetSharedListFieldText(block.watermarkCount, "0");
}

namespace {

using LocalSet = CallbackFixture;

// Builds the XML from the golden block and compares it with the stored file, then frees it through
// the non-bidi free callback.
TEST_F(LocalSet, ServerDataIsTheLocalXMLByteForByte) {
    FillGoldenBlock(*block);
    // Language is set before the call because the XML is built for it.
    gServerLanguage = "en";
    std::string golden = GoldenLocalXML();
    ASSERT_FALSE(golden.empty());
    // Asked twice: the installed-option list is not used up by the first call.
    for (int call = 0; call < 2; ++call) {
        wchar_t* text = nullptr;
        ASSERT_EQ(sdmFuncPtrGetServerDataNonBidi(nullptr, &text), 0);
        // The wide result is converted to UTF-8 so that it can be compared with the file's bytes.
        EXPECT_EQ(SDMUTF8FromWide(text), golden) << call;
        void* pointer = text;
        // Besides returning 0, the free callback must set the caller's pointer to null.
        EXPECT_EQ(sdmFuncPtrFreeNonBidi(nullptr, &pointer), 0);
        EXPECT_EQ(pointer, nullptr);
    }
}

TEST_F(LocalSet, TheXMLStaysWithinItsBufferAndWellFormed) {
    FillGoldenBlock(*block);
    // Long values: only as many options as fit into 2047 bytes.
    std::string list;
    // Each of the nine values becomes 300 copies of one letter, 'a' for index 0 through 'i' for
    // index 8, and every index joins the installed list. Together they are over 2700 bytes, more
    // than the 2047 limit, so some options must be left out.
    for (int i = 0; i < 9; ++i) {
        SetSharedListFieldText(block->values[i], std::string(300, 'a' + i));
        list += std::to_string(i) + ",";
    }
    // 9999 and -1 point at no entry; the XML must still stay within its bound and close properly.
    SetSharedListFieldText(block->installedOptionList, list + "9999,-1,");
    std::string xml = LocalServerDataXML(*block, "en");
    EXPECT_LE(xml.size(), 2047u);
    // The closing tags are still present, so options are left out whole, not cut off in the
    // middle.
    EXPECT_TRUE(xml.ends_with("\n  </InstallableOptions>\n </Device> \n</SMDData>"));
    EXPECT_NE(xml.find(std::string(300, 'a')), std::string::npos);
    // The first option, the 'a' run, is kept and the last, the 'i' run, is dropped, so options are
    // added in list order until the next one no longer fits.
    EXPECT_EQ(xml.find(std::string(300, 'i')), std::string::npos);

    // Quotes, "<" and "&" in a value do not break the attribute.
    SetSharedListFieldText(block->values[3], "A \"B\" <C> & D");
    SetSharedListFieldText(block->installedOptionList, "3,");
    EXPECT_NE(LocalServerDataXML(*block, "en")
                  .find("key=\"KWFinisher\" value=\"A &quot;B&quot; &lt;C> &amp; D\"/>"),
              std::string::npos);
}

// The stubs return 0, leave their outputs alone, send no command and log nothing except the
// tint-guard line. The device-link stub is the exception and returns kSDMFailure.
TEST_F(LocalSet, StubsAnswerWithoutOutput) {
    platform::LogCapture log;
    wchar_t* text = nullptr;
    int64_t count = 9;
    EXPECT_EQ(pGetCalibration(nullptr, L"x", &text, &text), 0);
    EXPECT_EQ(pGetServerFeatureValue(nullptr, L"Duplex", &text), 0);
    EXPECT_EQ(pGetPreviewPagesCount(nullptr, L"/tmp/a.pdf", &count), 0);
    EXPECT_EQ(pUpdateTintGuardOptions(nullptr, 0, &text), 0);
    // text started as null and stays null after all four stubs, and count keeps its 9.
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(count, 9);
    EXPECT_TRUE(log.Contains("pUpdateTintGuardOptions hit"));
    using Stub = int (*)(void*, void*, void*, void*);
    // Every stub in this list has the four-pointer form of Stub, so each can be called with all
    // nulls and must return 0.
    for (Stub stub :
         {pGetCalibrationEx, pGetNonVextaCalibrationInfo, pUpdateOutsidePPDOptions, pGetFontList,
          pGetFonts, pGetPreviewPageThumbnailPNG, pPerformJobAction, sdmFuncPtrGetCalibrationEx})
        EXPECT_EQ(stub(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(pGetDeviceLinkProfile(nullptr, nullptr, nullptr, nullptr), kSDMFailure);
    // The recording print system saw no command from any stub.
    EXPECT_TRUE(system.sent.empty());
}

} // namespace
} // namespace jobprops_test
