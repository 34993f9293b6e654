/*
 * Builds a small dialog with a prompt, a labelled line edit and two buttons. The constructor does
 * all the wiring; the caller runs the dialog and, once it is accepted, reads the text from the
 * field, which still holds it.
 */
#include "inputprompt.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace suite {

namespace {
constexpr int fieldWidthInCharacters = 40;
} // namespace

InputPrompt::InputPrompt(const QString &title, const QString &label, const QString &prompt,
                         const QString &text, int maxLength, QWidget *parent)
    : QDialog(parent), m_prompt(new QLabel(prompt, this)), m_label(new QLabel(label, this)),
      m_field(new QLineEdit(this))
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    m_prompt->setWordWrap(true);
    m_prompt->setTextFormat(Qt::PlainText);
    // Layouts give no room to hidden widgets, so an empty prompt leaves no gap; the label is
    // treated the same way.
    m_prompt->setVisible(!prompt.isEmpty());
    m_label->setTextFormat(Qt::PlainText);
    // With a buddy, a letter marked by "&" in the label becomes a shortcut that moves the focus to
    // the field.
    m_label->setBuddy(m_field);
    m_label->setVisible(!label.isEmpty());
    m_field->setMaxLength(maxLength);
    m_field->setText(text);
    // Has to follow setText, which drops any selection; typing then replaces the default text.
    m_field->selectAll();
    // Scales with the font: an average character width of 8 pixels gives a minimum of 320.
    m_field->setMinimumWidth(m_field->fontMetrics().averageCharWidth() * fieldWidthInCharacters);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The default button is what Enter in the line edit triggers.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });

    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(m_label);
    fieldRow->addWidget(m_field, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addLayout(fieldRow);
    layout->addWidget(buttons);
    m_field->setFocus();
}

} // namespace suite
