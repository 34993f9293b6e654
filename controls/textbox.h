#pragma once

#include "control.h"
#include "lockable.h"

class QLineEdit;
class QPlainTextEdit;

namespace controls {

// A text box, single-line or multi-line (chosen when it is created).
//
// - changed() fires whenever the text changes, by the user or by code (setText); setting the
//   text it already has fires nothing, so a handler may write a corrected text back.
// - maxLength() limits what the user can type, counted in UTF-16 code units (a line break of a
//   multi-line box counts two, CR LF); 0 means no limit. An edit that would make the text
//   longer than the limit (and longer than it was) is refused as a whole, a paste included.
//   Code is not limited: setText stores any text, and lowering the limit keeps the text.
// - A locked box keeps its focus and lets its text be selected, but refuses typing.
// - A multi-line box gives its line breaks as CR LF and takes CR LF, CR or LF.
// - Type name "TextBox"; back colour role Base, initially the system window colour.
class TextBox : public Control, public Lockable
{
    Q_OBJECT

public:
    enum class Lines
    {
        Single,
        Multi
    };

    explicit TextBox(const QString &name, QWidget *parent = nullptr, Lines lines = Lines::Single);

    bool isMultiLine() const { return m_multiLine != nullptr; }

    QString text() const;
    void setText(const QString &text);

    // A negative limit raises ControlError 380.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    // The caret's place, counted in the units of text() (a multi-line box's line break counts
    // two); setting it removes any selection and clamps the place to 0 .. the text's length, a
    // place inside a line break going after it.
    int selStart() const;
    void setSelStart(int start);

    bool locked() const override;
    void setLocked(bool locked) override;

    // The editing widget, for keyboard input and focus: a QLineEdit or a QPlainTextEdit.
    QWidget *editor() const;

Q_SIGNALS:
    void changed();

private:
    bool acceptsLength(qsizetype newLength) const;
    void editorTextChanged();

    QLineEdit *m_singleLine = nullptr;
    QPlainTextEdit *m_multiLine = nullptr;
    int m_maxLength = 0;
    bool m_settingText = false;
    QString m_shownText;
};

} // namespace controls
