/*
 * Builds the inputs shared by the checker tests: fields, code tables, base data and a ready item
 * project that can be handed to a check. codes() makes finished tables, baseData() files them
 * under a source and a number, and itemSetup() joins that data with fields and a localizer. The
 * order and mappings of those fields must stay in step with itemHeader, because tests address
 * fields and findings by position. englishTexts() stands apart and wraps a Qt translator as a
 * localizer.
 */
#pragma once

#include "importcheck/checktexts.h"
#include "importcheck/rowchecker.h"
#include "suite/translationcatalog.h"
#include "testsupport.h"

#include <QTranslator>

namespace importcheck {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Cause. Without it a failed comparison would not show the cause by its name.
inline void PrintTo(Cause cause, std::ostream *out)
{
    *out << causeName(cause).toStdString();
}
} // namespace importcheck

// Fields and base data of the kinds the check meets, for the check's tests.
namespace checkfixtures {

using importcheck::CheckField;

inline CheckField field(const QString &key, const QString &caption, const QString &valueType,
                        qint32 flags = 0, const QString &mapping = {}, const QString &defaultValue = {},
                        const QString &sourceTable = {}, const QString &search = {})
{
    // The braces fill CheckField by position and start with the caption, while the parameters
    // start with the key. Many neighbours are strings, so a swapped pair would still compile.
    return {caption, key, 1, flags, valueType, sourceTable, search, mapping, defaultValue};
}

inline std::shared_ptr<importcheck::CodeTable> codes(const QList<std::pair<QString, QString>> &entries)
{
    auto table = std::make_shared<importcheck::CodeTable>();
    for (const auto &[code, name] : entries)
        table->add(code, name);
    // Comes after the last add and before the table is handed out; the tests match only against
    // finished tables.
    table->finish();
    return table;
}

// BOM groups, units and items, with a name two groups share.
inline std::shared_ptr<importcheck::BaseData> baseData()
{
    using projectserver::BaseDataSource;
    auto data = std::make_shared<importcheck::BaseData>();
    data->setCodes({BaseDataSource::BomGroup, 0},
                   codes({{QStringLiteral("01"), QStringLiteral("成品BOM")},
                          {QStringLiteral("01.01"), QStringLiteral("电机类")},
                          {QStringLiteral("01.02"), QStringLiteral("控制柜类")},
                          {QStringLiteral("02.01"), QStringLiteral("机加件")},
                          {QStringLiteral("02.02"), QStringLiteral("机加件")}}));
    data->setCodes({BaseDataSource::MeasureUnit, 0}, codes({{QStringLiteral("PCS"), QStringLiteral("个")},
                                                            {QStringLiteral("KG"), QStringLiteral("千克")},
                                                            {QStringLiteral("M"), QStringLiteral("米")}}));
    // The number 210 is the same one the FErpClsID field of itemSetup() carries as its search
    // text, so change both together.
    data->setCodes({BaseDataSource::Submessage, 210},
                   codes({{QStringLiteral("WG"), QStringLiteral("外购")},
                          {QStringLiteral("ZZ"), QStringLiteral("自制")}}));
    data->setItems(codes({{QStringLiteral("1.01.001"), QStringLiteral("螺栓")},
                          {QStringLiteral("1.01.002"), QStringLiteral("螺母")}}));
    return data;
}

// The columns of the item exports.
inline const QStringList itemHeader = {
    QStringLiteral("代码"),     QStringLiteral("名称"),     QStringLiteral("单位"), QStringLiteral("属性"),
    QStringLiteral("安全库存"), QStringLiteral("启用日期"), QStringLiteral("批次")};

// An item project over the columns of itemHeader, with base data for its units and properties.
inline importcheck::CheckSetup itemSetup(importcheck::Localizer localize = importcheck::chineseText)
{
    importcheck::CheckSetup setup;
    setup.projectType = 0;
    // Tests reach into this list by index, for example fields[4] for the safety stock, so add new
    // fields at the end. The first seven follow itemHeader one to one; the eighth has no mapping
    // and lives on its default of 2. Flag 8 makes the first three required.
    setup.fields = {
        field(QStringLiteral("FNumber"), QStringLiteral("物料代码"), QStringLiteral("VARCHAR(20)"), 8,
              QStringLiteral("代码")),
        field(QStringLiteral("FName"), QStringLiteral("物料名称"), QStringLiteral("VARCHAR(10)"), 8,
              QStringLiteral("名称")),
        field(QStringLiteral("FUnitID"), QStringLiteral("基本计量单位"), QStringLiteral("INT"), 8,
              QStringLiteral("单位"), {}, QStringLiteral("t_MeasureUnit")),
        field(QStringLiteral("FErpClsID"), QStringLiteral("物料属性"), QStringLiteral("INT"), 0,
              QStringLiteral("属性"), {}, QStringLiteral("t_Submessage"), QStringLiteral("210")),
        field(QStringLiteral("FSecInv"), QStringLiteral("安全库存数量"), QStringLiteral("Decimal(28,10)"), 0,
              QStringLiteral("安全库存")),
        field(QStringLiteral("FUseDate"), QStringLiteral("启用日期"), QStringLiteral("DateTime"), 0,
              QStringLiteral("启用日期")),
        field(QStringLiteral("FBatchManager"), QStringLiteral("是否采用业务批次管理"), QStringLiteral("BIT"),
              0, QStringLiteral("批次")),
        field(QStringLiteral("FQtyDecimal"), QStringLiteral("数量精度"), QStringLiteral("SMALLINT"), 0, {},
              QStringLiteral("2")),
    };
    setup.baseData = baseData();
    setup.localize = std::move(localize);
    return setup;
}

// The check's texts in English, from the build's translations.
inline importcheck::Localizer englishTexts()
{
    const std::shared_ptr<const QTranslator> english = suite::TranslationCatalog::instance().translations(
        QStringLiteral("V2Ododuviredi"), QStringLiteral("en"));
    // An EXPECT is used because the ASSERT macros need a function returning void. The test is
    // marked failed but runs on, which is why the lambda below copes with a null translator.
    EXPECT_TRUE(english) << "no English translations in the build tree";
    // The lambda holds its own shared pointer, so the translator lives as long as the function
    // made from it.
    return importcheck::prepareLocalizer([english](const QString &text) {
        const QString translated =
            english ? english->translate("V2Ododuviredi", text.toUtf8().constData()) : QString();
        // A text without a translation comes back empty from Qt and is then shown in its source
        // wording.
        return translated.isEmpty() ? text : translated;
    });
}

} // namespace checkfixtures
