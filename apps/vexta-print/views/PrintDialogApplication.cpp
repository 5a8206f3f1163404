/*
 * Runs the print dialog as a Qt program. Run builds the application, loads the host's plug-ins,
 * opens the requested queue in a PrintDialogWindow and blocks in its modal loop, then maps the
 * window's outcome to an exit status. StartupTrace marks each startup stage, and a one-shot paint
 * filter marks the first frame the user sees. A widget script, when given, drives the window in
 * place of the user, and a script failure overrides whatever the window reports.
 */
#include "PrintDialogApplication.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "PrintDialogHost.h"
#include "PrintDialogWindow.h"
#include "StartupTrace.h"
#include "WidgetScriptRunner.h"
#include "platform/views/QtTranslations.h"

namespace {

// True only when the variable exists and is not empty, so an empty value counts as unset.
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Marks the window's first paint: the user sees the dialog.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            StartupTrace::Mark("window painted");
            // The filter removes itself so only the first paint is marked; returning false lets
            // the paint proceed.
            watched->removeEventFilter(this);
            // Reject is queued rather than called so the dialog closes after this paint has
            // finished.
            if (StartupTrace::CloseWhenShown())
                QTimer::singleShot(0, static_cast<QDialog*>(watched), &QDialog::reject);
        }
        return false;
    }
};

} // namespace

bool PrintDialogApplication::DisplayAvailable() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

int PrintDialogApplication::Run(int& argc, char** argv, PrintDialogHost& host,
                                const Options& options, std::ostream& transcript) {
    // The application must exist before translations, plug-ins or any widget are made.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexta-print"));
    StartupTrace::Mark("application");
    QtTranslations::Install(QStringLiteral("vexta-print"));
    host.LoadPlugIns();
    StartupTrace::Mark("plug-ins loaded");

    int status = kFailed;
    {
        // The window, the filter and the runner end with this block, before the application they
        // depend on.
        PrintDialogWindow window(host, QString::fromStdString(options.document));
        StartupTrace::Mark("window built");
        QString error;
        // An unknown or missing queue ends the run before the window is shown.
        if (!window.openQueue(QString::fromStdString(options.queue), &error)) {
            std::fprintf(stderr, "vexta-print: %s\n", error.toLocal8Bit().constData());
            return kFailed;
        }
        StartupTrace::Mark("queue open");
        // At least 640 by 560 pixels, larger if the window's size hint asks for more.
        window.resize(window.sizeHint().expandedTo(QSize(640, 560)));
        FirstPaint firstPaint;
        window.installEventFilter(&firstPaint);
        std::unique_ptr<WidgetScriptRunner> runner;
        if (options.script) {
            runner = std::make_unique<WidgetScriptRunner>(window, *options.script, transcript);
            runner->start();
        }
        window.exec();
        transcript.flush();
        switch (window.outcome()) {
        case PrintDialogWindow::Outcome::Printed:
            status = kPrinted;
            break;
        case PrintDialogWindow::Outcome::Canceled:
            status = kCanceled;
            break;
        default:
            status = kFailed;
            break;
        }
        // A failed script makes the run fail even when the window reports Printed or Canceled.
        if (runner && runner->failed())
            status = kFailed;
        // The script's error is preferred over the window's last error when both could explain the
        // failure.
        if (status == kFailed)
            std::fprintf(stderr, "vexta-print: %s\n",
                         (runner && runner->failed() ? runner->error() : window.lastError())
                             .toLocal8Bit()
                             .constData());
    }
    return status;
}
