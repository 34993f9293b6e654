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
