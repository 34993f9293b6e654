#pragma once

#include "automation/object.h"

class QWidget;

namespace suite {

// Gives a window and every widget inside it the font family of a language
// (fontFamilyForLanguage); each widget keeps its own size, weight and style.
void applyLanguageFont(QWidget *window, const QString &language);

// "FrmRes.FrmResLoader": SetFrmFont(window, language) applies the language's font to the window
// object (one that offers a WidgetReference; others raise 424).
class FormFontLoader : public automation::Dispatchable<FormFontLoader>
{
public:
    static constexpr auto progId = u"FrmRes.FrmResLoader";
    static const automation::MemberTable<FormFontLoader> &members();

    QString typeName() const override { return QStringLiteral("FrmResLoader"); }
};

} // namespace suite
