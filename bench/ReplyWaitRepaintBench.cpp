// The dialog during a two-way wait that gets no answer, offscreen: the wait
// runs behind the panel's wait dialog while a timer asks the window for a
// repaint every 5 ms; prints the longest gap between two repaints and the
// time from Cancel to the end of the wait. Goal: repaints within 50 ms.
//
// The window draws text as the print dialog does, so the one-time set-up of
// fonts and style happens at its first paint, not inside the first wait. On a
// shared machine a gap may be spent waiting for a CPU: the figure says how
// much of the longest gap was (the thread's run delay from the scheduler).
#include "panel/views/ReplyWaitDialog.h"
#include "printercomm/ReplyFiles.h"
#include "printercomm/ReplyWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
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

// Nanoseconds this thread was runnable but waited for a CPU (0 where the
// kernel does not say).
long long RunDelay() {
    long long cpu = 0, delay = 0;
    if (FILE* file = std::fopen("/proc/thread-self/schedstat", "r")) {
        if (std::fscanf(file, "%lld %lld", &cpu, &delay) != 2)
            delay = 0;
        std::fclose(file);
    }
    return delay;
}

class TimedWindow : public QWidget {
public:
    QElapsedTimer clock;
    std::vector<qint64> paints;
    std::vector<long long> delays;

protected:
    void paintEvent(QPaintEvent*) override {
        paints.push_back(clock.nsecsElapsed());
        delays.push_back(RunDelay());
        QPainter(this).drawText(rect(), Qt::AlignCenter, QStringLiteral("Print"));
    }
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
        window.repaint();
        window.paints.clear();
        window.delays.clear();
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
        long long longestDelay = 0;
        for (size_t i = 1; i < window.paints.size(); ++i)
            if (window.paints[i] - window.paints[i - 1] > longest) {
                longest = window.paints[i] - window.paints[i - 1];
                longestDelay = window.delays[i] - window.delays[i - 1];
            }
        std::printf("run %d: %zu repaints in %.2f s of waiting, longest gap %.1f ms (%.1f ms of "
                    "it waiting for a CPU); Cancel to end of wait %.1f ms; result %s\n",
                    run, window.paints.size(), ended / 1e9, longest / 1e6, longestDelay / 1e6,
                    cancelledAt ? (ended - cancelledAt) / 1e6 : -1.0,
                    result == WaitResult::TimedOut ? "time-out" : "other");
    }
    std::printf("goal: the window repaints within 50 ms during a wait\n");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
