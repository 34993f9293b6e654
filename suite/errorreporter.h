#pragma once

#include "automation/object.h"

namespace suite {

// An error as the reporter shows it.
struct ReportedError
{
    qint32 number = 0;
    QString description;
    QString source;
};

// The platform's error reporter ("Platform.ErrorReporter"), one per process: every
// CreateObject of the ProgID answers instance(). ShowError(error[, arguments]) shows a modal
// box with the error icon and messageTitle() over the active window, and answers Empty. The
// error is any object with Number, Description and Source (an ErrObject, say); the arguments,
// Empty or a vector (Count and Item(1..Count)), replace "%1" to "%9" in the description.
class ErrorReporter : public automation::Dispatchable<ErrorReporter>
{
public:
    static constexpr auto progId = u"Platform.ErrorReporter";
    static const automation::MemberTable<ErrorReporter> &members();

    static std::shared_ptr<ErrorReporter> instance();

    QString typeName() const override { return QStringLiteral("ErrorReporter"); }

    // The error read late-bound from the object, its description formatted with the arguments;
    // an empty description is the number's usual one. Nothing raises 91, a value that is no
    // object 424.
    static ReportedError read(const automation::Variant &errorObject, const automation::Variant &arguments);
    // The line under the description: the number in hexadecimal and the source, each when set.
    static QString detailOf(const ReportedError &error);

    void showError(const ReportedError &reported);
};

} // namespace suite
