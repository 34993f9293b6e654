#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace automation {

// One token of filter criteria or sort text.
struct RecordsetToken
{
    enum class Kind
    {
        Word,
        Name,
        String,
        Number,
        Date,
        Operator,
        OpenParen,
        CloseParen,
        Comma,
        End
    };

    Kind kind = Kind::End;
    // A bare word, a [bracketed] name without its brackets, the contents of a quoted string
    // (doubled apostrophes undone) or an operator (=, <>, <, >, <=, >=).
    QString text;
    double number = 0;
    QDateTime date;

    // True for a bare word equal to `keyword` without regard to case.
    bool isKeyword(QStringView keyword) const;
};

// Splits filter criteria or sort text into tokens, ignoring blanks between them; the list ends
// with an End token. Numbers may carry a minus sign and a decimal point; dates go between '#'
// (yyyy-MM-dd, yyyy/M/d or M/d/yyyy, with an optional time). Raises 3001 for an unterminated
// string, name or date, a date that does not read, or a number run into other characters.
std::vector<RecordsetToken> tokenizeRecordsetText(const QString &text);

} // namespace automation
