/*
 * Keeps at most one Qt translator installed on the application and replaces it as a whole when the
 * language changes. install() removes the old one, maps the suite's code to a locale and loads
 * that locale's file; stopping at any step leaves Qt's texts in English.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace suite {

namespace {

std::unique_ptr<QTranslator> &installedTranslator()
{
    // Holds the translator between calls, since QCoreApplication does not take ownership of what
    // is installed.
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString QtTranslations::localeName(const QString &language)
{
    const QString code = language.trimmed().toLower();
    if (code == u"chs")
        return QStringLiteral("zh_CN");
    if (code == u"cht")
        return QStringLiteral("zh_TW");
    return {};
}

bool QtTranslations::install(const QString &language, const QString &folder)
{
    std::unique_ptr<QTranslator> &installed = installedTranslator();
    // Done before the first return below, so a switch to "en" does not leave the previous language
    // in place.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString locale = localeName(language);
    if (locale.isEmpty())
        return false;
    const QString directory = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Only the language's own file: QTranslator::load would fall back to shorter names.
    const QString path =
        QDir(directory).absoluteFilePath(QStringLiteral("qtbase_") + locale + QStringLiteral(".qm"));
    if (!QFileInfo(path).isFile())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    // Handed over only once it is loaded and installed; on failure the local pointer deletes it.
    // The move keeps the object's address, which the application uses.
    installed = std::move(translator);
    return true;
}

} // namespace suite
