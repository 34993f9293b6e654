/*
 * Turns text keys into translated strings for automation callers. The setters record the chosen
 * base name and language and mark the held translator as out of date; the next loadString() with a
 * key then fetches one from TranslationCatalog and keeps it for later calls. The member table
 * routes late-bound access by name to these same functions.
 */
#include "resourceloader.h"

#include "languagesetting.h"
#include "translationcatalog.h"

#include "automation/conversions.h"

namespace suite {

using namespace automation;

ResourceLoader::ResourceLoader() : m_language(LanguageSetting::currentLanguage()) {}

void ResourceLoader::setBaseName(const QString &baseName)
{
    // Setting the value already held keeps the translator, so repeated assignments cost no new
    // lookup.
    if (baseName == m_baseName)
        return;
    m_baseName = baseName;
    m_resolved = false;
}

void ResourceLoader::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    m_resolved = false;
}

QString ResourceLoader::loadString(const QString &key)
{
    if (key.isEmpty())
        return key;
    if (!m_resolved) {
        m_translations = TranslationCatalog::instance().translations(m_baseName, m_language);
        // Set even when the catalog gave nullptr, so a missing file is asked for once and later
        // calls return the key until a setter changes something.
        m_resolved = true;
    }
    if (!m_translations)
        return key;
    const QString text = m_translations->translate(m_baseName.toUtf8().constData(), key.toUtf8().constData());
    // QTranslator answers an empty string for a key it does not hold, so an entry with an empty
    // translation also shows its key.
    return text.isEmpty() ? key : text;
}

const MemberTable<ResourceLoader> &ResourceLoader::members()
{
    static const MemberTable<ResourceLoader> table = [] {
        MemberTable<ResourceLoader> t;
        t.property(
            QStringLiteral("ResFileBaseName"),
            [](ResourceLoader &self, Arguments &) { return Variant(self.baseName()); },
            [](ResourceLoader &self, Arguments &, const Variant &value) { self.setBaseName(CStr(value)); });
        t.property(
            QStringLiteral("LanguageID"),
            [](ResourceLoader &self, Arguments &) { return Variant(self.language()); },
            [](ResourceLoader &self, Arguments &, const Variant &value) { self.setLanguage(CStr(value)); });
        t.method(QStringLiteral("LoadString"), 1, 1, [](ResourceLoader &self, Arguments &args) {
            return Variant(self.loadString(CStr(args.at(0))));
        });
        return t;
    }();
    return table;
}

} // namespace suite
