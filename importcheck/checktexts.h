#pragma once

#include "rowchecker.h"

#include <QHash>
#include <QStringList>

#include <functional>

// The texts of the check, the Chinese source texts with %1, %2 ... for their arguments, in one
// place: a host translates them all before a check runs on another thread.
namespace importcheck {

namespace texts {

inline const QString TextTooLong = QStringLiteral("长度为 %1 个字符，超过了 %2 个字符的上限。");
inline const QString ReasonsCaption = QStringLiteral("错误原因");
inline const QString ItemsUnchecked = QStringLiteral("物料的基础资料无法读取，子项物料未检查。");
inline const QString MissingColumn = QStringLiteral("映射的列“%1”在工作表中不存在（字段“%2”）。");
inline const QString CannotWrite = QStringLiteral("无法写入文件“%1”：%2");
inline const QString DuplicateKey = QStringLiteral("导入关键字“%1”与第 %2 行重复。");
inline const QString CodesUnchecked = QStringLiteral("字段“%1”的基础资料无法读取，其代码未检查。");
inline const QString UnknownChild = QStringLiteral("子项“%1”既不是基础资料中的物料，也不是本文件中的父项。");
inline const QString DecimalTooLarge = QStringLiteral("“%1”超出范围：绝对值应小于 %2。");
inline const QString AboveRange = QStringLiteral("“%1”超出范围：必须小于等于 %2。");
inline const QString BelowRangeIncluded = QStringLiteral("“%1”超出范围：必须大于等于 %2。");
inline const QString BelowRange = QStringLiteral("“%1”超出范围：必须大于 %2。");
inline const QString IntegerOutOfRange = QStringLiteral("“%1”超出范围：应在 %2 到 %3 之间。");
inline const QString RequiredUnfed = QStringLiteral("“%1”是必录项，但既没有映射的列，也没有默认值。");
inline const QString RequiredEmpty = QStringLiteral("“%1”是必录项，不能为空。");
inline const QString RequiredColumn = QStringLiteral("“%1”是必录项，必须有映射的列，默认值不能代替。");
inline const QString AmbiguousName = QStringLiteral("“%1”是“%2”的多个代码的名称：%3。");
inline const QString NotBoolean = QStringLiteral("“%1”不是是否值：应为 0/1、true/false、是/否 或 Y/N。");
inline const QString NotDate =
    QStringLiteral("“%1”不是日期：可用的格式如 2024-01-31、2024/1/31、20240131、2024年1月31日。");
inline const QString NotWholeNumber = QStringLiteral("“%1”不是整数。");
inline const QString NotNumber = QStringLiteral("“%1”不是数字。");
inline const QString UnknownCodeNearest = QStringLiteral("“%1”不是“%2”的代码；相近的代码：%3。");
inline const QString UnknownCode = QStringLiteral("“%1”不是“%2”的代码。");
inline const QString Cycle = QStringLiteral("BOM 结构中有循环：%1。");
inline const QString ResolvedByName = QStringLiteral("%1 → %2");
// A reason of a rejected row at its column: the column's letter and the text.
inline const QString ReasonAtColumn = QStringLiteral("%1：%2");
// Between the codes of a list.
inline const QString ListSeparator = QStringLiteral("、");

// Every text above and the captions of the causes.
QStringList all();

} // namespace texts

// A localizer over the translations of every text, each asked of `translate` now, on the calling
// thread; the localizer itself may then run on any thread. A text it was not prepared for stays
// Chinese.
Localizer prepareLocalizer(const std::function<QString(const QString &)> &translate);

} // namespace importcheck
