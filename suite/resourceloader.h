#pragma once

#include "automation/object.h"

#include <QTranslator>

#include <memory>

namespace suite {

// "W2ResLoader.Loader": ResFileBaseName and LanguageID (read and write) choose a translation
// file; LoadString(key) returns the key's text in that language. The key is the source text;
// the translation context is the base name. A key the file lacks, a language without a file and
// an empty key give the key itself. The file is looked up again only after the base name or the
// language has changed.
class ResourceLoader : public automation::Dispatchable<ResourceLoader>
{
public:
    static constexpr auto progId = u"W2ResLoader.Loader";
    static const automation::MemberTable<ResourceLoader> &members();

    // Starts in the language of LanguageSetting, with no base name.
    ResourceLoader();

    QString typeName() const override { return QStringLiteral("Loader"); }

    const QString &baseName() const { return m_baseName; }
    void setBaseName(const QString &baseName);
    const QString &language() const { return m_language; }
    void setLanguage(const QString &language);

    QString loadString(const QString &key);

private:
    QString m_baseName;
    QString m_language;
    bool m_resolved = false;
    std::shared_ptr<const QTranslator> m_translations;
};

} // namespace suite
