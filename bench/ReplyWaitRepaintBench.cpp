// The dialog during a two-way wait that gets no answer, offscreen: the wait
// runs behind the panel's wait dialog while a timer asks the window for a
// repaint every 5 ms; prints the longest gap between two repaints and the
// time from Cancel to the end of the wait. Goal: repaints within 50 ms.
#include "panel/views/ReplyWaitDialog.h"
#include "printercomm/ReplyFiles.h"
#include "printercomm/ReplyWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

class TimedWindow : public QWidget {
public:
    QElapsedTimer clock;
    std::vector<qint64> paints;

protected:
    void paintEvent(QPaintEvent*) override { paints.push_back(clock.nsecsElapsed()); }
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string root = (std::filesystem::temp_directory_path() /
                        ("vexta-bench-wait-" + std::to_string(getpid())))
                           .string();
    setenv("KWO_ROOT", root.c_str(), 1);
    std::filesystem::create_directories(CacheFilePath(""));
    QApplication app(argc, argv);

    SystemWaitClock clock;
    ReplyWait wait(clock);
    for (int run = 1; run <= 3; ++run) {
        TimedWindow window;
        window.resize(400, 300);
        window.show();
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, &window, [&] { window.update(); });
        repaint.start(5);
        qint64 cancelledAt = 0;
        QTimer::singleShot(2000, &window, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<ReplyWaitDialog*>(widget);
                    dialog && dialog->isVisible()) {
                    cancelledAt = window.clock.nsecsElapsed();
                    dialog->cancelButton()->click();
                }
        });
        window.clock.start();
        ReplyWaitDialog::Texts texts{QStringLiteral("Waiting %1 s"), QStringLiteral("Cancel")};
        WaitResult result = ReplyWaitDialog::Run(&window, texts, [&](WaitCancellation& cancel) {
            bool limit = false;
            return wait.ReplyFileWait("NO-REPLY", ReplyFilePath(ReplyFile::TintGuard, "NO-REPLY"),
                                      &cancel, limit);
        });
        qint64 const ended = window.clock.nsecsElapsed();
        qint64 longest = 0;
        for (size_t i = 1; i < window.paints.size(); ++i)
            longest = std::max(longest, window.paints[i] - window.paints[i - 1]);
        std::printf("run %d: %zu repaints in %.2f s of waiting, longest gap %.1f ms; "
                    "Cancel to end of wait %.1f ms; result %s\n",
                    run, window.paints.size(), ended / 1e9, longest / 1e6,
                    cancelledAt ? (ended - cancelledAt) / 1e6 : -1.0,
                    result == WaitResult::TimedOut ? "time-out" : "other");
    }
    std::printf("goal: the window repaints within 50 ms during a wait\n");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
