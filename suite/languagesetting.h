#pragma once

#include <QLocale>
#include <QString>

namespace suite {

// The user's language as the suite's components see it: a code such as "chs" (Simplified
// Chinese), "cht" (Traditional Chinese) or "en". The host may choose it (setHostLanguage);
// otherwise the environment variable PDM_LANGUAGE gives it; otherwise it follows the user's
// locale.
class LanguageSetting
{
public:
    static constexpr auto environmentVariable = "PDM_LANGUAGE";

    // An empty code withdraws the host's choice.
    static void setHostLanguage(const QString &code);
    static QString hostLanguage();

    static QString currentLanguage();

    // "chs" for Simplified-Chinese locales, "cht" for Traditional-Chinese ones (Taiwan, Hong
    // Kong, Macao and any locale written in traditional characters), "en" for all others.
    static QString languageForLocale(const QLocale &locale);
};

} // namespace suite
