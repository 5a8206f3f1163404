// QtTranslations: the Qt windows' own texts in the session's language. Each
// program or module has a catalogue (<catalogue>_<language>.qm, made from the
// .ts files at build time) in the translation folder; the language is chosen
// by the rule the bundle's string tables follow (LANGUAGE, then the message
// locale, English when neither names a catalogue's language). Qt's own
// translations (standard buttons) come along when the system has them.
#pragma once

#include <QString>
#include <QStringList>

class QtTranslations {
public:
    // Installs `catalogue` and Qt's own translations for the session's
    // language into the running application, replacing what an earlier call
    // installed for them (also from another module's copy of this class).
    // Returns the language chosen ("en" when the texts stay as written).
    static QString Install(const QString& catalogue);

    // The language of `catalogue` for `preferred` (language tags in order of
    // preference), among those the translation folder holds; "en" when none fits.
    static QString ChooseLanguage(const QString& catalogue, const QStringList& preferred);

    // Where the .qm files lie: the build tree's folder, or the installed one.
    static QString Folder();
};
