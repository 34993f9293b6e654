#include "translationcatalog.h"

#include "resourcefolders.h"

#include <QDir>
#include <QFileInfo>

namespace suite {

namespace {

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\');
}

} // namespace

TranslationCatalog &TranslationCatalog::instance()
{
    static TranslationCatalog catalog;
    return catalog;
}

std::shared_ptr<const QTranslator> TranslationCatalog::translations(const QString &baseName,
                                                                    const QString &language)
{
    if (!isPlainName(baseName) || !isPlainName(language))
        return nullptr;
    const QString path = QDir(ResourceFolders::translations())
                             .absoluteFilePath(baseName + u'_' + language + QStringLiteral(".qm"));
    QMutexLocker locker(&m_mutex);
    if (const auto found = m_loaded.constFind(path); found != m_loaded.constEnd())
        return found.value();
    // QTranslator::load falls back to shorter names when a file is missing; only the exact
    // file may serve this base name and language.
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto translator = std::make_shared<QTranslator>();
    if (!translator->load(path))
        return nullptr;
    m_loaded.insert(path, translator);
    return translator;
}

} // namespace suite
