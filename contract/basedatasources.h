#pragma once

#include <QString>

#include <array>
#include <utility>

// The base data a field row draws its codes from, by the row's FSrcTableName.
namespace projectserver {

enum class BaseDataSource
{
    None,
    Submessage,
    BomGroup,
    ItemGroup,
    MeasureUnit,
    UnitGroup,
    Account,
    ItemUnit
};

// The source named by FSrcTableName (letter case does not matter); None for any other text.
inline BaseDataSource baseDataSourceOf(const QString &srcTableName)
{
    static const std::array<std::pair<QString, BaseDataSource>, 7> sources = {{
        {QStringLiteral("T_SUBMESSAGE"), BaseDataSource::Submessage},
        {QStringLiteral("ICBOMGROUP"), BaseDataSource::BomGroup},
        {QStringLiteral("T_ITEM"), BaseDataSource::ItemGroup},
        {QStringLiteral("T_MEASUREUNIT"), BaseDataSource::MeasureUnit},
        {QStringLiteral("VWUNITGROUP"), BaseDataSource::UnitGroup},
        {QStringLiteral("T_ACCOUNT"), BaseDataSource::Account},
        {QStringLiteral("ITEMUNIT"), BaseDataSource::ItemUnit},
    }};
    const QString upper = srcTableName.toUpper();
    for (const auto &[name, source] : sources) {
        if (name == upper)
            return source;
    }
    return BaseDataSource::None;
}

} // namespace projectserver
