/*
 * Chooses an installed font family for a language code. The two Chinese codes go through cjkFamily
 * with a list of their own, which falls back in steps until some family is found; other codes take
 * the application's font.
 */
#include "languagefont.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace suite {

namespace {

QString cjkFamily(QFontDatabase::WritingSystem writingSystem, const QStringList &preferred)
{
    // The order is the preference: the first installed family wins, however many later ones are
    // installed as well.
    for (const QString &family : preferred) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    // With none of them installed, the first family that declares support for the writing system
    // is used, and failing that the application's own.
    const QStringList declared = QFontDatabase::families(writingSystem);
    return declared.isEmpty() ? QGuiApplication::font().family() : declared.constFirst();
}

} // namespace

QString fontFamilyForLanguage(const QString &language)
{
    if (language.compare(u"chs", Qt::CaseInsensitive) == 0) {
        return cjkFamily(QFontDatabase::SimplifiedChinese,
                         {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                          QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei"),
                          QStringLiteral("AR PL UMing CN"), QStringLiteral("Droid Sans Fallback")});
    }
    if (language.compare(u"cht", Qt::CaseInsensitive) == 0) {
        // Families made for traditional characters come first here; the WenQuanYi ones, which the
        // other list starts with or ranks higher, serve only as later choices.
        return cjkFamily(QFontDatabase::TraditionalChinese,
                         {QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Source Han Sans TC"),
                          QStringLiteral("AR PL UMing TW"), QStringLiteral("WenQuanYi Micro Hei"),
                          QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback")});
    }
    // Reached by an empty or unknown code as well, so no language raises an error.
    return QGuiApplication::font().family();
}

} // namespace suite
