/*
 * Turns a Problem into a fixed Chinese sentence and throws it as an automation error, so the
 * failures share one number and source and are told apart by their text.
 */
#include "rejectedrowserror.h"

#include "automation/automationerror.h"

namespace importcheck::rejectedrows {

namespace {

QString description(Problem problem)
{
    // There is no default label: a value outside the enumerators reaches the general write failure
    // after the switch.
    switch (problem) {
    case Problem::UnknownExtension:
        return QStringLiteral("被拒绝的行只能保存为.xlsx或.csv文件！");
    case Problem::FolderMissing:
        return QStringLiteral("保存被拒绝行的文件夹不存在！");
    case Problem::CannotWrite:
        return QStringLiteral("无法写入被拒绝行的文件！");
    case Problem::TooManyColumns:
        return QStringLiteral("模板的列数加上原因列超过了工作表的16384列，无法写入被拒绝的行！");
    case Problem::TooManyRows:
        return QStringLiteral("被拒绝的行超过了Excel工作表的1048576行，请保存为CSV文件！");
    case Problem::TextTooLong:
        return QStringLiteral(
            "被拒绝的行中有单元格的文字超过32767个字符，Excel工作簿无法保存，请保存为CSV文件！");
    case Problem::RowTooLong:
        return QStringLiteral("被拒绝的行中有一行太长，CSV文件无法读取，请保存为.xlsx文件！");
    case Problem::CharacterNotInText:
        return QStringLiteral(
            "被拒绝的行中有CSV文件无法保存的字符（空字符或不成对的代理项），请保存为.xlsx文件！");
    }
    return QStringLiteral("无法写入被拒绝行的文件！");
}

} // namespace

void raise(Problem problem)
{
    // This must leave by throwing, since functions such as formatOf end in a call to raise()
    // without returning a value.
    throw automation::AutomationError(automation::error::GenericFailure, description(problem),
                                      QString::fromLatin1(errorSource));
}

} // namespace importcheck::rejectedrows
