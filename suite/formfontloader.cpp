/*
 * Changes the font family of a window on request from late-bound code. The table entry resolves
 * the window and the language text, then applyLanguageFont walks the widgets that exist at that
 * moment; widgets added later are not visited.
 */
#include "formfontloader.h"

#include "languagefont.h"
#include "widgetreference.h"

#include "automation/conversions.h"

#include <QWidget>

namespace suite {

using namespace automation;

void applyLanguageFont(QWidget *window, const QString &language)
{
    const QString family = fontFamilyForLanguage(language);
    // findChildren descends through all levels but leaves out the window itself, which is why it
    // is prepended.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        QFont font = widget->font();
        font.setFamilies({family});
        widget->setFont(font);
    }
}

const MemberTable<FormFontLoader> &FormFontLoader::members()
{
    static const MemberTable<FormFontLoader> table = [] {
        MemberTable<FormFontLoader> t;
        t.method(QStringLiteral("SetFrmFont"), 2, 2, [](FormFontLoader &self, Arguments &args) {
            applyLanguageFont(requireWidget(args.at(0), self.typeName()), CStr(args.at(1)));
            return Variant();
        });
        return t;
    }();
    return table;
}

} // namespace suite
