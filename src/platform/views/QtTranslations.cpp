/*
 * Picks a language for a catalogue from the .qm files in the translation folder and the user's
 * preferred languages, then installs that catalogue's translator and Qt's base translator into the
 * running application. Each translator is a child of the application, named with a fixed prefix
 * plus the catalogue, so a later Install finds and deletes the earlier ones by name before loading
 * new ones. English needs no file: choosing it only removes the earlier translators.
 */
#include "platform/views/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <string>
#include <vector>

#include "platform/InstallPaths.h"
#include "platform/PreferredLanguages.h"
#include "platform/pde/PluginBundle.h"

namespace {

// Prefix of the translators' object names, which keeps them apart from other translators the
// application holds.
constexpr const char* kObjectPrefix = "vexta-translation:";

// Tags name languages with "-" ("zh-Hans"), Qt's file names with "_".
QString FileTag(const QString& language) {
    return QString(language).replace(QLatin1Char('-'), QLatin1Char('_'));
}

// The translator a call installed under `name` goes: the application keeps
// one per catalogue, whichever copy of this code installed it.
void Remove(QCoreApplication& app, const QString& name) {
    // Only direct children are searched, which matches Load parenting each translator to the
    // application itself.
    for (QTranslator* old : app.findChildren<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
}

bool Load(QCoreApplication& app, const QString& name, const QString& file, const QString& folder) {
    // Parented to the application so Remove can find it by its object name.
    auto* translator = new QTranslator(&app);
    translator->setObjectName(name);
    // A translator that loads but fails to install is deleted too, so a failure leaves no named
    // child behind.
    if (!translator->load(file, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace

QString QtTranslations::Folder() {
    return QString::fromStdString(platform::InstallPaths::TranslationFolder());
}

QString QtTranslations::ChooseLanguage(const QString& catalogue, const QStringList& preferred) {
    // English is what the sources say: always there, with no file.
    std::vector<std::string> available{"en"};
    const QString prefix = catalogue + QLatin1Char('_');
    // Files are named "<catalogue>_<tag>.qm": for catalogue "panel", "panel_zh_Hans.qm" gives
    // "zh_Hans" once the prefix goes and chop(3) drops ".qm", then "zh-Hans".
    for (const QString& file : QDir(Folder()).entryList({prefix + QStringLiteral("*.qm")},
                                                        QDir::Files | QDir::Readable)) {
        QString tag = file.mid(prefix.size());
        tag.chop(3);
        available.push_back(tag.replace(QLatin1Char('_'), QLatin1Char('-')).toStdString());
    }
    std::vector<std::string> tags;
    for (const QString& tag : preferred)
        tags.push_back(tag.toStdString());
    const std::string chosen =
        platform::pde::PluginBundle::ChooseLocalization(available, tags, "en");
    // An empty choice falls back to "en".
    return chosen.empty() ? QStringLiteral("en") : QString::fromStdString(chosen);
}

QString QtTranslations::Install(const QString& catalogue) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is nothing to install into, so the texts stay in English.
    if (!app)
        return QStringLiteral("en");
    QStringList preferred;
    for (const std::string& tag : platform::PreferredLanguages())
        preferred << QString::fromStdString(tag);
    const QString language = ChooseLanguage(catalogue, preferred);

    const QString own = QLatin1String(kObjectPrefix) + catalogue;
    const QString qt = QLatin1String(kObjectPrefix) + QStringLiteral("qtbase");
    // Removal comes before the English check, so switching to English drops an earlier language's
    // translators.
    Remove(*app, own);
    Remove(*app, qt);
    if (language == QLatin1String("en"))
        return language;
    // Both load results are ignored: without Qt's file the standard buttons stay in English while
    // the catalogue still applies, and the chosen language is returned either way.
    Load(*app, own, catalogue + QLatin1Char('_') + FileTag(language), Folder());
    // Qt's standard buttons ("Cancel", "OK"), when the system has Qt's translations.
    Load(*app, qt, QStringLiteral("qtbase_") + FileTag(language),
         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return language;
}
