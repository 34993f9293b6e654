#pragma once

#include <QString>

namespace suite {

// Qt's own texts (the standard buttons of message boxes and button boxes, the file dialog's
// buttons and labels) in one of the suite's languages: Qt's compiled translations
// qtbase_<locale>.qm, installed on the application.
class QtTranslations
{
public:
    // The locale Qt names its translation files after for a suite language code, in any case:
    // "zh_CN" for "chs", "zh_TW" for "cht"; empty for "en" and for codes it does not know, whose
    // Qt texts stay English.
    static QString localeName(const QString &language);

    // Installs Qt's translations for the language from `folder` (Qt's own translations folder,
    // QLibraryInfo::TranslationsPath, when empty) in place of those installed before, and
    // answers whether there were any. Without a file for the language, and for English, Qt's
    // texts are English again; that is no error. Needs the QCoreApplication; call it on its
    // thread.
    static bool install(const QString &language, const QString &folder = {});
};

} // namespace suite
