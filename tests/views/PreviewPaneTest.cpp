// The print dialog's preview offscreen, with the real panel: the watermark
// set in the panel shows on the rendered page, the page follows the paper
// (also when a newer choice overtakes a render), and the arrows page through
// a three-page document.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "PreviewPane.h"
#include "PrintDialogHost.h"
#include "PrintDialogWindow.h"
#include "QtTestApp.h"
#include "host/RecordingHostFixture.h"
#include "platform/GhostscriptRunner.h"
#include "platform/cf/PropertyList.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kPlugIns = std::string(VEXTA_BINARY_DIR) + "/plugins";

// Page N shows a black square N inches from the left edge, near the bottom.
constexpr char kThreePages[] = R"(%!PS-Adobe-3.0
%%Pages: 3
%%EndComments
%%Page: 1 1
72 36 36 36 rectfill showpage
%%Page: 2 2
144 36 36 36 rectfill showpage
%%Page: 3 3
216 36 36 36 rectfill showpage
%%EOF
)";

// Lets the preview finish; false when it is still busy after 30 s.
bool Settle(PreviewPane& pane) {
    QElapsedTimer clock;
    clock.start();
    // Changes wait for their quiet time first: the pane is busy from the start.
    while ((pane.busy() || clock.elapsed() < 50) && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !pane.busy();
}

// How many pixels of a region (fractions of the picture) satisfy `test`.
template <typename Test>
int Count(const QImage& image, double x0, double y0, double x1, double y1, Test test) {
    int count = 0;
    for (int y = int(y0 * image.height()); y < int(y1 * image.height()); ++y)
        for (int x = int(x0 * image.width()); x < int(x1 * image.width()); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

bool Red(const QColor& c) {
    return c.red() > 180 && c.green() < 100 && c.blue() < 100;
}
bool Dark(const QColor& c) {
    return c.lightness() < 80;
}

double Aspect(const QImage& image) {
    return double(image.width()) / image.height();
}

class PreviewPaneTest : public host_test::RecordingHostTest {
protected:
    void SetUp() override {
        if (!fs::exists(kPlugIns +
                        "/VextaFeaturesPDE.plugin/Contents/MacOS/libVextaFeaturesPDE.so"))
            GTEST_SKIP() << "the plug-in library is not part of this build";
        if (platform::GhostscriptRunner::Program().empty())
            GTEST_SKIP() << "Ghostscript is not installed";
        vexta_test::EnsureQtApplication();
        ASSERT_NO_FATAL_FAILURE(WritePrinters({"Vexta_Sample"}));
        for (const char* folder : {"Library/Caches/KWO", "tmp", "private/etc/cups/ppd"})
            fs::create_directories(mRoot / ("root/" + std::string(folder)));
        mDocument = QString::fromStdString(mRoot.Write("three.ps", kThreePages));
        mHost =
            std::make_unique<PrintDialogHost>(mSystem, std::vector<std::string>{kPlugIns},
                                              SavedPrintSettings(mRoot / "config"), mTranscript);
    }

    testsupport::ScopedEnv mKwoRoot{"KWO_ROOT", mRoot / "root"};
    testsupport::ScopedEnv mPrinters{"VEXTA_PRINTERS", mRoot / "printers.plist"};
    testsupport::ScopedEnv mLanguage{"LANGUAGE", std::string("en")};
    std::ostringstream mTranscript;
    QString mDocument;
    std::unique_ptr<PrintDialogHost> mHost;
};

TEST_F(PreviewPaneTest, TheWatermarkSetInThePanelShowsWhereItPrints) {
    PrintDialogWindow window(*mHost, mDocument);
    ASSERT_TRUE(window.openQueue(QStringLiteral("Vexta_Sample")));
    PreviewPane& pane = *window.preview();
    ASSERT_TRUE(Settle(pane));
    ASSERT_FALSE(pane.image().isNull()) << pane.problem().toStdString();
    const QImage plain = pane.image();

    // The user picks a watermark in the panel's tab: the click is all the pane hears of it.
    window.tabs()->setCurrentIndex(1);
    ASSERT_TRUE(Settle(pane));
    ASSERT_TRUE(mHost->PerformPanelAction("watermark", {"1"}, nullptr)) << mTranscript.str();
    QWidget* view = window.tabs()->currentWidget();
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &click);
    ASSERT_TRUE(Settle(pane));
    const QImage marked = pane.image();
    ASSERT_EQ(marked.size(), plain.size());

    // Asking for the job data changes nothing of the job and sends nothing.
    auto state = [this] {
        std::string settings;
        EXPECT_TRUE(cf::WritePropertyList(*mHost->Settings()->CopyAsDictionary(), settings));
        std::error_code none;
        std::size_t spooled = 0;
        for ([[maybe_unused]] auto& entry :
             fs::directory_iterator(mRoot / "spool/Vexta_Sample", none))
            ++spooled;
        return std::make_pair(settings, spooled);
    };
    const auto before = state();
    std::string error;
    auto request = mHost->PreviewRequestFor(mDocument.toStdString(), &error);
    ASSERT_TRUE(request) << error;
    EXPECT_FALSE(request->jobData.empty());
    EXPECT_EQ(state(), before);

    // The sample watermark is red, across the middle of the page.
    EXPECT_EQ(Count(plain, 0.3, 0.3, 0.7, 0.7, Red), 0);
    EXPECT_GT(Count(marked, 0.3, 0.3, 0.7, 0.7, Red), 50);
    // The document itself is where it was.
    EXPECT_EQ(Count(plain, 0, 0.9, 1, 1, Dark), Count(marked, 0, 0.9, 1, 1, Dark));
    vexta_test::SaveScreenshot(window, "print-dialog-preview-watermark");
    window.reject();
}

TEST_F(PreviewPaneTest, ThePageFollowsThePaperAndANewerChoiceWins) {
    PrintDialogWindow window(*mHost, mDocument);
    ASSERT_TRUE(window.openQueue(QStringLiteral("Vexta_Sample")));
    PreviewPane& pane = *window.preview();
    ASSERT_TRUE(Settle(pane));
    EXPECT_NEAR(Aspect(pane.image()), 595.0 / 842, 0.01); // A4

    QComboBox* paper = window.paperChooser();
    auto choose = [paper](const char* name) {
        int index = paper->findData(QString::fromLatin1(name));
        ASSERT_GE(index, 0) << name;
        paper->setCurrentIndex(index);
        Q_EMIT paper->activated(index);
    };
    choose("Letter");
    ASSERT_TRUE(Settle(pane));
    EXPECT_NEAR(Aspect(pane.image()), 612.0 / 792, 0.01);

    // A4's render is under way when Letter comes back: its page is dropped, Letter shows.
    choose("A4");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < PreviewPane::kQuietMs + 30)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(pane.busy());
    choose("Letter");
    ASSERT_TRUE(Settle(pane));
    EXPECT_NEAR(Aspect(pane.image()), 612.0 / 792, 0.01);
    window.reject();
}

TEST_F(PreviewPaneTest, TheArrowsPageThroughTheDocument) {
    PrintDialogWindow window(*mHost, mDocument);
    ASSERT_TRUE(window.openQueue(QStringLiteral("Vexta_Sample")));
    PreviewPane& pane = *window.preview();
    ASSERT_TRUE(Settle(pane));
    // Which inch from the left the page's square is in.
    auto square = [&pane] {
        const QImage image = pane.image();
        const double inch = 72.0 / 595;
        for (int n = 1; n <= 3; ++n)
            if (Count(image, n * inch + 0.01, 0.93, (n + 0.5) * inch - 0.01, 0.95, Dark) > 0)
                return n;
        return 0;
    };
    EXPECT_EQ(pane.pageLabel()->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(square(), 1);
    EXPECT_FALSE(pane.previousButton()->isEnabled());

    for (int page = 2; page <= 3; ++page) {
        ASSERT_TRUE(pane.nextButton()->isEnabled());
        pane.nextButton()->click();
        ASSERT_TRUE(Settle(pane));
        EXPECT_EQ(pane.pageLabel()->text(), QStringLiteral("%1 / 3").arg(page));
        EXPECT_EQ(square(), page);
    }
    EXPECT_FALSE(pane.nextButton()->isEnabled());
    pane.previousButton()->click();
    ASSERT_TRUE(Settle(pane));
    EXPECT_EQ(square(), 2);
    window.reject();
}

} // namespace
