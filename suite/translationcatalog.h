#pragma once

#include <QHash>
#include <QMutex>
#include <QTranslator>

#include <memory>

namespace suite {

// The process's compiled translations, one file per resource base name and language
// (<base>_<language>.qm in ResourceFolders::translations()), each read on first request and
// kept for the life of the process. Safe to use from several threads.
class TranslationCatalog
{
public:
    static TranslationCatalog &instance();

    // The translations of the base name in the language; nullptr when there is no such file
    // (a name holding a path separator never names one).
    std::shared_ptr<const QTranslator> translations(const QString &baseName, const QString &language);

private:
    TranslationCatalog() = default;

    QMutex m_mutex;
    QHash<QString, std::shared_ptr<const QTranslator>> m_loaded;
};

} // namespace suite
