#pragma once

#include "automation/object.h"

namespace suite {

// "W2LangInfo.LangInfo": CurrentLanguage (read-only), the code of LanguageSetting.
class LanguageInfo : public automation::Dispatchable<LanguageInfo>
{
public:
    static constexpr auto progId = u"W2LangInfo.LangInfo";
    static const automation::MemberTable<LanguageInfo> &members();

    QString typeName() const override { return QStringLiteral("LangInfo"); }
};

} // namespace suite
