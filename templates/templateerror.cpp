#include "templateerror.h"

#include "automation/automationerror.h"

namespace templates {

namespace {

QString description(Problem problem)
{
    switch (problem) {
    case Problem::FileMissing:
        return QStringLiteral("模板文件不存在！");
    case Problem::CannotOpen:
        return QStringLiteral("无法打开模板文件！");
    case Problem::FileTooLarge:
        return QStringLiteral("模板文件太大，无法读取！");
    case Problem::NotExcelWorkbook:
        return QStringLiteral("模板文件不是Excel 97-2003工作簿！");
    case Problem::PasswordProtected:
        return QStringLiteral("模板文件有密码保护，无法读取！");
    case Problem::Damaged:
        return QStringLiteral("模板文件已损坏，无法读取！");
    case Problem::NoSuchSheet:
        return QStringLiteral("模板文件中没有该工作表！");
    case Problem::NotTemplate:
        return QStringLiteral("模板文件不是Excel工作簿或CSV文件！");
    case Problem::UnsupportedEncoding:
        return QStringLiteral("模板文件的文字编码无法识别，请另存为UTF-8编码的CSV文件！");
    case Problem::UnknownCodePage:
        return QStringLiteral("模板文件使用的代码页无法识别，请用Excel另存为Excel 97-2003工作簿！");
    case Problem::SheetPartMissing:
        return QStringLiteral("模板文件中缺少该工作表的数据，无法读取！");
    case Problem::PartTooLarge:
        return QStringLiteral("模板文件的内容超出读取限制（解压后太大、层次太深或文字太长），无法读取！");
    case Problem::RowTooLarge:
        return QStringLiteral("模板文件中有一行太长或列数太多，无法读取！");
    case Problem::TooManySheets:
        return QStringLiteral("模板文件中的工作表太多，无法读取！");
    case Problem::UnclosedQuote:
        return QStringLiteral("模板文件中有引号没有闭合，无法读取！");
    }
    return QStringLiteral("模板文件已损坏，无法读取！");
}

} // namespace

void raise(Problem problem)
{
    throw automation::AutomationError(automation::error::GenericFailure, description(problem),
                                      QString::fromLatin1(errorSource));
}

} // namespace templates
