#include "QtJPWindow.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>

#include "JPDocument.h"
#include "JPSession.h"
#include "PrintingPreferencesDialog.h"
#include "platform/views/QtTranslations.h"
#include "printercomm/JPModuleInterface.h"

int QtJPWindow::Run(JPSession& session, std::string_view title) {
    // The window speaks the user's language whatever the host loaded.
    QtTranslations::Install(QStringLiteral("kwojp2"));
    JPDocument document;
    if (const char* path = std::getenv(kJPPPDPathVariable); path && *path)
        document.Open(path);
    document.ApplySettings(session.Settings());
    PrintingPreferencesDialog dialog(session, document,
                                     QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}

std::unique_ptr<JPWindow> CreateJPWindow() {
    const char* script = std::getenv("VEXTA_JP_SCRIPT");
    const char* choice = std::getenv("VEXTA_JP_WINDOW");
    const bool scripted = (script && *script) || (choice && std::strcmp(choice, "scripted") == 0);
    // The window needs the host's Qt application: a host without one (a
    // headless session, a test) keeps the scripted window.
    if (!scripted && qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::make_unique<QtJPWindow>();
    return CreateScriptedJPWindow();
}
