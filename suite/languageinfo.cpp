/*
 * Publishes LanguageSetting's code to automation callers; the property asks again on each read, so
 * a language the host sets later shows without a new object.
 */
#include "languageinfo.h"

#include "languagesetting.h"

namespace suite {

using namespace automation;

const MemberTable<LanguageInfo> &LanguageInfo::members()
{
    static const MemberTable<LanguageInfo> table = [] {
        MemberTable<LanguageInfo> t;
        t.property(QStringLiteral("CurrentLanguage"),
                   [](LanguageInfo &, Arguments &) { return Variant(LanguageSetting::currentLanguage()); });
        return t;
    }();
    return table;
}

} // namespace suite
