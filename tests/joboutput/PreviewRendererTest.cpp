// The preview's job and pictures: the sheet follows the paper and the
// orientation, pages are counted with or without page comments (and a PDF
// goes through the print road's conversion), pages are rendered one by one,
// and what cannot be previewed says why.
#include "joboutput/PreviewRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/GhostscriptRunner.h"
#include "support/TempFolder.h"

namespace {

// Three pages with page comments; an embedded document's page comment does not count.
constexpr char kThreePages[] = R"(%!PS-Adobe-3.0
%%Pages: 3
%%EndComments
%%Page: 1 1
%%BeginDocument: inner.eps
%%Page: 1 1
%%EndDocument
showpage
%%Page: 2 2
showpage
%%Page: 3 3
showpage
%%EOF
)";

// Builds a request that sets only the document, so every other field keeps its default and each
// test overwrites just the fields it checks.
PreviewRequest RequestFor(const std::string& document) {
    PreviewRequest request;
    request.document = document;
    return request;
}

// Renders page 2 for each row and checks the picture's pixel size, so the sheet's dimensions must
// come from the paper size and be swapped for the landscape orientations.
TEST(PreviewRenderer, TheSheetFollowsThePaperAndTheOrientation) {
    if (platform::GhostscriptRunner::Program().empty())
        GTEST_SKIP() << "Ghostscript is not installed";
    testsupport::TempFolder folder;
    std::string document = folder.Write("doc.ps", kThreePages);
    // Paper sizes are in points and the expected pictures in pixels, one pixel per point: 595 by
    // 842 points gives 595 by 842 pixels, and orientation 2 on the same paper gives 842 by 595.
    struct Row {
        double width, height;
        int orientation;
        int pixelsWide, pixelsHigh;
    } rows[] = {
        {595, 842, 1, 595, 842}, // A4
        {612, 792, 1, 612, 792}, // Letter
        {595, 842, 2, 842, 595}, // landscape
        {595, 842, 3, 595, 842}, // reverse portrait
        {612, 792, 4, 792, 612}, // reverse landscape
    };
    for (const Row& row : rows) {
        PreviewRequest request = RequestFor(document);
        request.paperWidth = row.width;
        request.paperHeight = row.height;
        request.orientation = row.orientation;
        // A fresh renderer for each row, so no page kept from an earlier row's paper size can be
        // returned.
        PreviewRenderer renderer(request);
        std::string error;
        // Prepare is never called in this test, so RenderPage must prepare the document itself
        // before rendering.
        auto picture = renderer.RenderPage(2, &error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(PreviewRenderer::PictureSize(*picture),
                  std::make_pair(row.pixelsWide, row.pixelsHigh))
            << row.width << "x" << row.height << " orientation " << row.orientation;
    }
}

TEST(PreviewRenderer, CountsPagesOfEveryKindOfDocumentAndRendersEachOnce) {
    if (platform::GhostscriptRunner::Program().empty())
        GTEST_SKIP() << "Ghostscript is not installed";
    testsupport::TempFolder folder;
    // Without page comments Ghostscript counts; a PDF is turned into PostScript first.
    std::string bare = folder.Write("bare.ps", "%!\nshowpage\nshowpage\n");
    // The PDF is made by Ghostscript's pdfwrite device from the same three-page PostScript, so it
    // is expected to count 3 as well.
    std::string pdf = folder / "doc.pdf";
    platform::GhostscriptRunner gs;
    ASSERT_EQ(
        gs.Run({"-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, folder.Write("d.ps", kThreePages)}),
        platform::GhostscriptRunner::Result::Done);
    struct Row {
        std::string document;
        int pages;
    } rows[] = {{folder.Write("doc.ps", kThreePages), 3}, {bare, 2}, {pdf, 3}};
    for (const Row& row : rows) {
        PreviewRenderer renderer(RequestFor(row.document));
        std::string error;
        ASSERT_TRUE(renderer.Prepare(&error)) << row.document << ": " << error;
        EXPECT_EQ(renderer.PageCount(), row.pages) << row.document;
        auto last = renderer.RenderPage(row.pages, &error);
        ASSERT_TRUE(last) << error;
        // A second request for the same page must return the same value as the first, not a fresh
        // rendering.
        EXPECT_EQ(renderer.RenderPage(row.pages, &error), last); // kept, not rendered again
        // One past the last page fails, and the error names that page, e.g. "no page 4" for the
        // three-page documents.
        EXPECT_FALSE(renderer.RenderPage(row.pages + 1, &error));
        EXPECT_NE(error.find("no page " + std::to_string(row.pages + 1)), std::string::npos);
    }
}

TEST(PreviewRenderer, WhatCannotBePreviewedSaysWhyAndLeavesNothingBehind) {
    if (platform::GhostscriptRunner::Program().empty())
        GTEST_SKIP() << "Ghostscript is not installed";
    testsupport::TempFolder folder;
    // A "%" in the temporary folder's name stays a "%" for Ghostscript.
    std::filesystem::create_directories(folder / "tmp%d");
    testsupport::ScopedEnv temp("TMPDIR", folder / "tmp%d");
    struct Row {
        std::string document;
        const char* why;
    } rows[] = {
        {folder / "missing.ps", "cannot read"},
        {folder.Write("empty.ps", "%!PS\n"), "no pages"},
        {folder.Write("broken.ps", "%!PS\n%%Page: 1 1\nnosuchoperator showpage\n"),
         "Ghostscript failed"},
    };
    for (const Row& row : rows) {
        std::string error;
        {
            PreviewRenderer renderer(RequestFor(row.document));
            EXPECT_FALSE(renderer.RenderPage(1, &error)) << row.document;
            EXPECT_NE(error.find(row.why), std::string::npos) << row.document << ": " << error;
        }
        // Checked after the renderer's scope has closed, so whatever it created under TMPDIR must
        // be gone even when rendering failed.
        EXPECT_TRUE(std::filesystem::is_empty(folder / "tmp%d")) << row.document;
    }
    // A cancelled renderer renders nothing more.
    std::string error;
    {
        PreviewRenderer renderer(RequestFor(folder.Write("doc.ps", kThreePages)));
        // Cancel comes before any render, so the very first RenderPage must already fail.
        renderer.Cancel();
        EXPECT_FALSE(renderer.RenderPage(1, &error));
    }

    // A page rendered lives in a folder only its user may enter, gone with its renderer.
    {
        PreviewRenderer rendered(RequestFor(folder / "doc.ps"));
        auto picture = rendered.RenderPage(1, &error);
        ASSERT_TRUE(picture) << error;
        // The folder holding the picture must grant owner read, write and execute and nothing to
        // group or others.
        auto mode =
            std::filesystem::status(std::filesystem::path(*picture).parent_path()).permissions();
        EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    }
    // Once the renderer is destroyed, its picture and the folder holding it are gone from TMPDIR.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "tmp%d"));
}

TEST(GhostscriptRunner, ARunEndsAtItsLimitOrWhenCancelled) {
    if (platform::GhostscriptRunner::Program().empty())
        GTEST_SKIP() << "Ghostscript is not installed";
    testsupport::TempFolder folder;
    std::string endless = folder.Write("endless.ps", "%!\n{} loop\n");
    using Result = platform::GhostscriptRunner::Result;

    // A runner given a 300 ms limit must stop the endless loop and report TimedOut.
    platform::GhostscriptRunner limited(std::chrono::milliseconds(300));
    EXPECT_EQ(limited.Run({"-sDEVICE=nullpage", endless}), Result::TimedOut);

    platform::GhostscriptRunner runner;
    // Cancel arrives from another thread after 200 ms while Run blocks on this one; the 10-second
    // bound fails a cancel that leaves the process running.
    std::thread canceller([&runner] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        runner.Cancel();
    });
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(runner.Run({"-sDEVICE=nullpage", endless}), Result::Canceled);
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // A cancelled runner stays cancelled: a later Run returns Canceled as well.
    EXPECT_EQ(runner.Run({"-sDEVICE=nullpage", endless}), Result::Canceled);
}

} // namespace
