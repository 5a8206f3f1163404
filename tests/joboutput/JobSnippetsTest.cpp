// The PostScript texts of the job data: the watermark templates byte for byte
// (golden files), the placement rules by orientation, and the snippets built
// from values.
#include "joboutput/JobSnippets.h"
#include "joboutput/KWOWatermark.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Golden files are read from the source tree, so the comparisons need no build step; a missing
// file reads as empty and fails the comparison.
std::string Golden(const char* name) {
    std::ifstream file(std::string(VEXTA_SOURCE_DIR) + "/tests/joboutput/golden/" + name,
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(JobSnippets, WatermarkTemplatesByteForByte) {
    // Landscape (2): X = -vertical, Y = horizontal; first page only.
    KWOWatermark landscape{std::string_view("10,20,255,128,0,x,1,y,450,a,b,48,Helvetica,AB")};
    // With orientation 2 the offsets swap and X is negated: the first two fields 10 and 20 become
    // an X of -20 and a Y of 10.
    auto values = JobSnippets::ValuesForWatermark(landscape, 2, "English");
    EXPECT_EQ(values.xOffset, -20);
    EXPECT_EQ(values.yOffset, 10);
    // The two golden files differ in the bool argument, the orientation and the language, so each
    // byte of both templates is pinned.
    EXPECT_EQ(JobSnippets::Watermark(values, false), Golden("watermark-reencode.ps"));

    KWOWatermark portrait{std::string_view("10,20,255,128,0,x,0,y,450,a,b,48,Helvetica,AB")};
    auto plain = JobSnippets::ValuesForWatermark(portrait, 1, "Japanese");
    EXPECT_EQ(JobSnippets::Watermark(plain, true), Golden("watermark-plain.ps"));
}

TEST(JobSnippets, WatermarkOffsetsAndFlagsByOrientation) {
    struct Row {
        int orientation;
        bool landscape, inverse;
        int x, y;
    } rows[] = {{1, false, false, 10, 20}, {2, true, false, -20, 10},
                {3, false, false, 10, 20}, {4, false, true, 20, -10}};
    for (const Row& row : rows) {
        KWOWatermark mark{std::string_view("10,20,0,0,0,0,0,0,0,0,0,12,Courier,x")};
        auto values = JobSnippets::ValuesForWatermark(mark, row.orientation, "English");
        EXPECT_EQ(values.landscapeDoc, row.landscape) << row.orientation;
        EXPECT_EQ(values.invLandscapeDoc, row.inverse) << row.orientation;
        EXPECT_EQ(values.xOffset, row.x) << row.orientation;
        EXPECT_EQ(values.yOffset, row.y) << row.orientation;
        // The seventh field of the form is 0 in every row, so every orientation must produce an
        // all-pages mark.
        EXPECT_TRUE(values.allPages);
    }
}

TEST(JobSnippets, OverlongWatermarkIsDropped) {
    // Only the font name and the hex text are set; every other field keeps its default.
    JobSnippets::WatermarkValues values;
    values.fontName = "Helvetica";
    values.hexText = std::string(510, 'A');
    auto fits = JobSnippets::Watermark(values, false);
    ASSERT_TRUE(fits.has_value());
    // A font name 54 bytes longer, five times in the template: 270 bytes
    // over the limit, then exactly at it.
    values.fontName = std::string(63, 'F');
    // The text is sized so that the total lands 270 bytes over the 5119-byte limit, and the resize
    // below brings it to exactly 5119, showing that 5119 is kept.
    values.hexText = std::string(510 + 5119 - fits->size(), 'A');
    EXPECT_FALSE(JobSnippets::Watermark(values, false).has_value());
    values.hexText.resize(values.hexText.size() - 5 * 54);
    EXPECT_EQ(JobSnippets::Watermark(values, false).value_or("").size(), 5119u);
}

TEST(JobSnippets, ScaleWritesTheFactorWithTwoDecimals) {
    struct Row {
        int value;
        const char* factor;
    } rows[] = {{5, "0.05"}, {85, "0.85"}, {100, "1.00"}, {120, "1.20"}, {400, "4.00"}};
    for (const Row& row : rows) {
        std::string f = row.factor;
        // The feature line keeps the integer value, while both branches of the PostScript get the
        // decimal factor.
        EXPECT_EQ(JobSnippets::Scale(row.value),
                  "%%BeginFeature: *KWScale " + std::to_string(row.value) +
                      "\n userdict /ZTXKWOsetpageproperties known {  << /ZTXSetKWScale [ " + f +
                      " ] >> ZTXKWOsetpageproperties } { /ZTXSetKWScale where { pop " + f +
                      " ZTXSetKWScale } if } ifelse \n%%EndFeature\n");
    }
}

TEST(JobSnippets, FixedTexts) {
    EXPECT_EQ(JobSnippets::DriverComment(), "%%KWODriver\n");
    // The lengths are fixed: 12 bytes for the driver comment and 92 for the preparse marker.
    EXPECT_EQ(JobSnippets::DriverComment().size(), 12u);
    EXPECT_EQ(JobSnippets::EndPreparseMarker().size(), 92u);
    EXPECT_EQ(JobSnippets::NUpSetting(),
              "%%KWO Begin N-Up_Setting\r\nuserdict /VextaZTdict known\r\n{\r\nVextaZTdict "
              "/KWODoing_N_Up known\r\n{ 1 false VextaZTdict /KWODoing_N_Up get exec } if\r\n} "
              "if\r\n%%KWO End\r\n");
    EXPECT_EQ(JobSnippets::PrintSizeSameAsPageSize(),
              "%%BeginFeature: *KWPrintSize SameAsPageSize\n\n%%EndFeature\n");
    // The application name is written upper-cased in the feature.
    EXPECT_EQ(JobSnippets::SourceAppType("TextEdit"),
              "%%BeginFeature: *KWSourceAppType TEXTEDIT\n\n%%EndFeature\n");
    EXPECT_EQ(JobSnippets::UTF8Version("4"), "%%KWUTF8_Version: 4 \n");
    EXPECT_EQ(JobSnippets::CustomPrintSize(300, 400.5),
              "%%BeginFeature: *CustomPrintSize 300.00 400.50\n   userdict "
              "/ZTXKWOsetpageproperties known\n   {<< /ZTXsetPrintSize [ 300.00 400.50 0 0 1 ] >> "
              "ZTXKWOsetpageproperties} if\n%%EndFeature\n");
    // "customprintsize" is mapped to the keyword CustomPageSize0; other names such as A4 pass
    // through unchanged.
    EXPECT_EQ(JobSnippets::PCPPDSize("customprintsize"),
              "%%BeginFeature: *KWPCPPDSize CustomPageSize0\n%%EndFeature\n");
    EXPECT_EQ(JobSnippets::PCPPDSize("A4"), "%%BeginFeature: *KWPCPPDSize A4\n%%EndFeature\n");
    // The destination path is relative to the root and keeps the box's space.
    EXPECT_EQ(JobSnippets::DestinationPath("Box 1"), "Library/Caches/KWO/Box 1");
}

TEST(JobSnippets, PairFeatureIsDroppedRatherThanCutOpen) {
    EXPECT_EQ(JobSnippets::PairFeature(L"*RangeProp1", L"\u00e9t\u00e9"),
              "%%BeginFeature: *RangeProp1 \u00e9t\u00e9\n%%EndFeature\n");
    // 31 characters of frame and a key of 2: a value of 222 fills the 255.
    EXPECT_TRUE(JobSnippets::PairFeature(L"*K", std::wstring(222, L'v')).has_value());
    // One character more exceeds 255, and the feature is dropped whole rather than cut short.
    EXPECT_FALSE(JobSnippets::PairFeature(L"*K", std::wstring(223, L'v')).has_value());
}

TEST(JobSnippets, DynamicOptionNamesKeywordAndTextTwice) {
    // The value's leading bytes are kept as given, both after the keyword and inside the
    // PostScript string.
    EXPECT_EQ(JobSnippets::DynamicOption("*KWSimulation", "\xEF\xBB\xBFSWOP", "*KWSimulation"),
              "%%BeginFeature: *KWSimulation \xEF\xBB\xBFSWOP\n /ZTXsetDynamicOption where\n"
              "        { pop (*KWSimulation) (\xEF\xBB\xBFSWOP) ZTXsetDynamicOption } if\n"
              "%%EndFeature\n");
}

} // namespace
