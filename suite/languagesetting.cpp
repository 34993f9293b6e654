/*
 * Settles the language code on each call from the first source that is not blank, caching nothing.
 * The host's choice is shared by all threads and is read and written only under settingMutex.
 */
#include "languagesetting.h"

#include <QMutex>

namespace suite {

namespace {

QMutex settingMutex;
QString hostCode;

} // namespace

void LanguageSetting::setHostLanguage(const QString &code)
{
    QMutexLocker locker(&settingMutex);
    hostCode = code.trimmed();
}

QString LanguageSetting::hostLanguage()
{
    QMutexLocker locker(&settingMutex);
    return hostCode;
}

QString LanguageSetting::currentLanguage()
{
    // Works on a copy taken under the lock, so the test and the return see one value even if
    // another thread sets a new code in between.
    const QString host = hostLanguage();
    if (!host.isEmpty())
        return host;
    const QString environment = qEnvironmentVariable(environmentVariable).trimmed();
    if (!environment.isEmpty())
        return environment;
    return languageForLocale(QLocale::system());
}

QString LanguageSetting::languageForLocale(const QLocale &locale)
{
    if (locale.language() != QLocale::Chinese)
        return QStringLiteral("en");
    // QLocale fills in the script a territory usually writes in (zh_TW, zh_HK: traditional).
    if (locale.script() == QLocale::TraditionalHanScript)
        return QStringLiteral("cht");
    // Chinese in any script but the traditional one ends here, so zh_CN and zh_SG both give "chs".
    return QStringLiteral("chs");
}

} // namespace suite
