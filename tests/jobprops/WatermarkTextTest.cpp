// The module window's watermark editing: the fields it changes, and the ones
// it does not interpret kept as they came.
#include "WatermarkText.h"

#include <gtest/gtest.h>

TEST(WatermarkText, EditsKeepTheFieldsTheWindowDoesNotInterpret) {
    WatermarkText w = WatermarkText::Parse("5,-7,255,0,0,9,1,8,450,6,4,72,Helvetica-Bold,TOP, SECRET");
    EXPECT_EQ(w.HorizontalOffset(), 5);
    EXPECT_EQ(w.VerticalOffset(), -7);
    EXPECT_TRUE(w.FirstPageOnly());
    EXPECT_EQ(w.AngleTenths(), 450);
    EXPECT_EQ(w.FontSize(), 72);
    EXPECT_EQ(w.FontName(), "Helvetica-Bold");
    EXPECT_EQ(w.Text(), "TOP, SECRET"); // commas of the text stay in it

    w.SetOffsets(10, 20);
    w.SetColour(300, -1, 12);
    w.SetFirstPageOnly(false);
    w.SetAngleTenths(-300);
    w.SetFontSize(0);
    w.SetFontName("Times,Roman");
    w.SetText("DRAFT");
    EXPECT_EQ(w.Serialize(), "10,20,255,0,12,9,0,8,-300,6,4,1,TimesRoman,DRAFT");

    EXPECT_EQ(WatermarkText::Parse("1,2,3").Serialize(), "1,2,3,0,0,0,0,0,0,0,0,0,0,");
    EXPECT_EQ(WatermarkText().Serialize(), "0,0,128,128,128,0,0,0,450,0,0,48,Helvetica,");
}
