#include "controls/control.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolButton>

using R2OZAVurevuv::frmPDMProject;

namespace {

using TextFitTest = WindowTest;

// The name of the control a widget belongs to: its own, else its nearest named parent's.
QString controlName(const QWidget *widget)
{
    for (const QObject *object = widget; object; object = object->parent()) {
        if (!object->objectName().isEmpty())
            return object->objectName();
    }
    return QStringLiteral("?");
}

// The caption as drawn: an ampersand marks the access key, a doubled one stands for itself.
QString shownCaption(const QString &caption)
{
    QString shown;
    for (qsizetype at = 0; at < caption.size(); ++at) {
        if (caption.at(at) == QLatin1Char('&') && at + 1 < caption.size())
            ++at;
        shown.append(caption.at(at));
    }
    return shown;
}

// The room of a widget that makes up a control is the control's: on a page not shown yet, the
// widget takes the control's size only when the page is shown.
QRect roomOf(const QWidget &widget)
{
    const auto *control = qobject_cast<const controls::Control *>(widget.parentWidget());
    return QRect(QPoint(), control ? control->size() : widget.size());
}

QString misfit(const QWidget *widget, const QString &text, const QSize &needed, const QSize &room)
{
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(controlName(widget), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// A label wraps its caption at its width: every line must fit across, and all lines down.
QStringList labelMisfits(const QLabel &label)
{
    if (label.text().isEmpty())
        return {};
    const QMargins margins = label.contentsMargins();
    const QRect room = roomOf(label).marginsRemoved(margins);
    const int wrap = label.wordWrap() ? int(Qt::TextWordWrap) : 0;
    const QSize needed =
        label.fontMetrics()
            .boundingRect(QRect(0, 0, room.width(), 100000), int(label.alignment()) | wrap, label.text())
            .size();
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return {};
    return {misfit(&label, label.text(), needed, room.size())};
}

// Push buttons and check boxes draw their caption in the style's contents rectangle; tool
// buttons are sized by their bar, so they need their own size hint.
QStringList buttonMisfits(const QAbstractButton &button)
{
    const QString text = shownCaption(button.text());
    if (text.isEmpty())
        return {};
    QSize needed(button.fontMetrics().horizontalAdvance(text), button.fontMetrics().height());
    QSize room;
    if (qobject_cast<const QToolButton *>(&button)) {
        needed = button.sizeHint();
        room = button.size();
    } else {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.rect = roomOf(button);
        option.text = button.text();
        option.icon = button.icon();
        option.iconSize = button.iconSize();
        const bool checkBox = qobject_cast<const QCheckBox *>(&button) != nullptr;
        room = button.style()
                   ->subElementRect(checkBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                                    &option, &button)
                   .size();
        if (!button.icon().isNull())
            needed.rwidth() += button.iconSize().width();
    }
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return {};
    return {misfit(&button, text, needed, room)};
}

QStringList groupBoxMisfits(const QGroupBox &box)
{
    const QString text = shownCaption(box.title());
    if (text.isEmpty())
        return {};
    const int needed = box.fontMetrics().horizontalAdvance(text);
    const QSize room = roomOf(box).size();
    if (needed <= room.width())
        return {};
    return {misfit(&box, text, QSize(needed, box.fontMetrics().height()), room)};
}

// Each tab must hold its caption with the style's margins, and lie within the tab row, which in
// turn must lie within the tab control.
QStringList tabMisfits(const QTabBar &tabs)
{
    QStringList found;
    const int margins = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
    const QRect shown = tabs.rect().intersected(tabs.parentWidget()->rect().translated(-tabs.pos()));
    for (int index = 0; index < tabs.count(); ++index) {
        const QString text = shownCaption(tabs.tabText(index));
        const QRect tab = tabs.tabRect(index);
        const QSize needed(tabs.fontMetrics().horizontalAdvance(text) + margins, tabs.fontMetrics().height());
        if (needed.width() > tab.width() || needed.height() > tab.height() || !shown.contains(tab))
            found.append(misfit(&tabs, text, needed, tab.intersected(shown).size()));
    }
    return found;
}

// The captions of the window that do not fit their controls. Widgets hidden on their own (a
// tool button moved into a bar's overflow, a hidden tool) are left out; those on a page not
// shown at the moment count.
QStringList captionMisfits(const QWidget &window)
{
    QStringList found;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->isHidden())
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            found += labelMisfits(*label);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            found += buttonMisfits(*button);
        else if (const auto *box = qobject_cast<const QGroupBox *>(widget))
            found += groupBoxMisfits(*box);
        else if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
            found += tabMisfits(*tabs);
    }
    return found;
}

void useLanguage(const QString &code)
{
    suite::SharedPropertyStore::instance().publish(QStringLiteral("PropsString"),
                                                   QStringLiteral("Language=") + code);
    R2OZAVurevuv::MMTS::ResetLocalStrings();
}

TEST_F(TextFitTest, EveryCaptionFitsItsControlInBothLanguages)
{
    // A name wider than the tree of the design size, so that the screenshot shows the tree widened for it.
    projects.append({9, QStringLiteral("物料导入-标准模板-含自定义字段"), 0});
    struct LanguageCase
    {
        const char *code;
        const char *nameCaption;
        const char *screenshot;
    };
    for (const LanguageCase &row :
         {LanguageCase{"chs", "方案名称:", nullptr}, LanguageCase{"en", "Project name:", "window-en.png"}}) {
        SCOPED_TRACE(row.code);
        useLanguage(QString::fromLatin1(row.code));
        const auto windowObject = std::make_shared<frmPDMProject>();
        frmPDMProject &window = *windowObject;
        QStringList misfits;
        QImage shot;
        runModal(window, [&] {
            misfits = captionMisfits(window);
            shot = window.grab().toImage();
        });
        EXPECT_EQ(window.lblName->caption(), QString::fromUtf8(row.nameCaption));
        EXPECT_TRUE(misfits.isEmpty()) << misfits.join(QLatin1Char('\n')).toStdString();
        if (row.screenshot) {
            ASSERT_TRUE(QDir().mkpath(QStringLiteral(PDM_SCREENSHOT_DIR)));
            EXPECT_TRUE(
                shot.save(QStringLiteral(PDM_SCREENSHOT_DIR "/") + QString::fromLatin1(row.screenshot)));
        }
    }
}

} // namespace
