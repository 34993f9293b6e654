#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace suite {

// The input dialog's window: the prompt as a wrapped text, a field label beside a line edit
// that starts with its text selected, OK (also Enter) and Cancel (also Escape).
class InputPrompt : public QDialog
{
public:
    static constexpr auto name = "InputPrompt";

    // The line edit takes at most maxLength UTF-16 code units.
    InputPrompt(const QString &title, const QString &label, const QString &prompt, const QString &text,
                int maxLength, QWidget *parent = nullptr);

    QLabel *promptLabel() const { return m_prompt; }
    QLabel *fieldLabel() const { return m_label; }
    QLineEdit *field() const { return m_field; }

private:
    QLabel *m_prompt;
    QLabel *m_label;
    QLineEdit *m_field;
};

} // namespace suite
