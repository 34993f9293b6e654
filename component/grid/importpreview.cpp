/*
 * Fills the preview page from the field map, the texts now in the grid and the first rows of the
 * template sheet. RefreshImportPreview leads: it collects the fields with PreviewFields, joins all
 * it depends on into a key and stops if the page already shows that key. Otherwise it reads the
 * rows and lets previewLines check them with the setup from ShownCheckSetup. Base data and
 * localizer are kept in members between calls. The failures caught here end in showOnly, which
 * clears the key, so the next call tries again.
 */
#include "automation/conversions.h"
#include "contract/projectserver.h"
#include "grid/checkbasedata.h"
#include "grid/gridcells.h"
#include "grid/previewlines.h"
#include "importcheck/checktexts.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/errorinfo.h"
#include "templates/rowstream.h"
#include "templates/templatereader.h"
#include "window/frmPDMProject.h"
#include "window/importpreviewpage.h"

#include <QDateTime>
#include <QFileInfo>

// The import preview: the first data rows of the chosen sheet as the mapping would import them,
// run through the same checker as the whole-file check.
namespace R2OZAVurevuv {

using namespace automation;
namespace row = projectserver::row;

namespace {

// An upper limit; the page's heading gives the number of rows really read.
constexpr int PreviewRows = 20;

} // namespace

ShownFields frmPDMProject::PreviewFields() const
{
    ShownFields shown;
    const std::shared_ptr<Vector> vctFieldMap = ShownFieldMap();
    if (!vctFieldMap)
        return shown;
    // The smaller count keeps the reads inside both the map and the grid: 12 map rows over 10 grid
    // rows give 10 fields.
    const qint32 lRows = qMin(qint32(vctFieldMap->count()), vsMap->maxRows());
    for (qint32 i = 1; i <= lRows; ++i) {
        const auto dctRow = fieldRowAt(*vctFieldMap, i);
        importcheck::CheckField field;
        field.caption = rowText(*dctRow, row::FCaption);
        field.key = rowText(*dctRow, row::FKey);
        // A row without a page entry counts as page 1.
        field.page = CLng(dctRow->value(row::FPage, 1));
        field.flags = rowFlags(*dctRow);
        field.valueType = rowText(*dctRow, row::FValueType);
        field.sourceTable = rowText(*dctRow, row::FSrcTableName);
        field.search = rowText(*dctRow, row::FSearch);
        field.mapping = vsMap->cellText(MappingColumn, i);
        field.defaultValue = vsMap->cellText(DefaultColumn, i);
        // Fields and descriptions grow in step, so index f means the same field in both lists. The
        // key in RefreshImportPreview and the preview lines rely on that.
        shown.fields.append(field);
        shown.descriptions.append(vsMap->cellText(DescriptionColumn, i));
    }
    return shown;
}

QStringList frmPDMProject::FieldCaptions(const ShownFields &shown)
{
    QStringList captions;
    for (const importcheck::CheckField &field : shown.fields)
        captions.append(field.caption);
    return captions;
}

importcheck::CheckSetup frmPDMProject::ShownCheckSetup(const ShownFields &shown)
{
    const qint32 lProjectType = m_objProject->ProjectType();
    QList<importcheck::CodeKind> kinds = importcheck::codeKindsOf(shown.fields);
    // The items of the base data come with a BOM's kinds.
    const bool bItems = lProjectType == 1;
    // The base data is fetched again only when the code kinds differ or the project type switches
    // to or from 1. The kinds are compared as lists, so another order counts as a difference too.
    if (!m_checkBaseData || kinds != m_checkBaseKinds || bItems != m_bCheckBaseItems) {
        m_checkBaseData = CheckBaseData(*m_objSubmessage, shown.fields, lProjectType);
        // Noted only after the fetch has succeeded: if CheckBaseData throws, the old values stay
        // and the next refresh with these fields fetches again.
        m_checkBaseKinds = kinds;
        m_bCheckBaseItems = bItems;
    }
    if (!m_checkLocalizer)
        m_checkLocalizer =
            importcheck::prepareLocalizer([](const QString &sText) { return MMTS::LoadLocalString(sText); });
    importcheck::CheckSetup setup;
    setup.projectType = lProjectType;
    setup.fields = shown.fields;
    setup.baseData = m_checkBaseData;
    setup.localize = m_checkLocalizer;
    return setup;
}

void frmPDMProject::RefreshImportPreview()
{
    const QString sPath = m_objProject->TemplatePath();
    const QString sSheet = m_objProject->Source();
    const auto showOnly = [this](const QString &sMessage) {
        // Without this, going back to the input shown before would match the old key and leave the
        // message standing.
        m_sPreviewKey.clear();
        pagPreview->showMessage(sMessage);
    };
    // The check below reads what the page previews, unless another file was chosen for it.
    if (m_sCheckPath.isEmpty() && !IsFileCheckRunning())
        pagPreview->check().showSource(sPath, sSheet);
    if (sPath.isEmpty())
        return showOnly(MMTS::LoadLocalString(QStringLiteral("未选择模板文件，没有可预览的数据。")));
    if (sSheet.isEmpty())
        return showOnly(MMTS::LoadLocalString(QStringLiteral("未选择字段来源，没有可预览的数据。")));

    ShownFields shown;
    try {
        shown = PreviewFields();
    } catch (const std::exception &failure) {
        // A field map whose rows cannot be read: nothing to run over the data.
        return showOnly(MMTS::FormatLocalString(QStringLiteral("无法显示导入预览：%1"),
                                                {MMTS::LoadLocalString(errorInfo(failure).description)}));
    }
    // The page is drawn again only when the file, the sheet or the mapping changed since.
    QStringList keyParts = {sPath, sSheet, QFileInfo(sPath).lastModified().toString(Qt::ISODateWithMs),
                            QString::number(m_objProject->ProjectType())};
    for (qsizetype f = 0; f < shown.fields.size(); ++f)
        keyParts << shown.fields.at(f).mapping << shown.fields.at(f).defaultValue << shown.descriptions.at(f);
    // The separator keeps neighbouring parts apart, so that "AB", "C" and "A", "BC" give different
    // keys. With the file's modification time in the key, a template saved again under the same
    // path is read anew.
    const QString sKey = keyParts.join(QChar(0x1f));
    if (sKey == m_sPreviewKey)
        return;
    try {
        const QStringList header = templates::headerNames(sPath, sSheet);
        QList<std::pair<int, QStringList>> rows;
        templates::readRows(sPath, sSheet, 1,
                            [&](const templates::TemplateRow &row, const templates::ReadProgress &) {
                                rows.append({row.index, row.cells});
                                // The row is appended before the test: after the 19th, 19 < 20
                                // asks for another, and after the 20th the answer is false and the
                                // reading ends.
                                return rows.size() < PreviewRows;
                            });
        // ShownCheckSetup is called within this statement, so an error while fetching base data
        // also reaches the catch below and is shown as a message.
        pagPreview->showLines(
            MMTS::FormatLocalString(
                QStringLiteral(
                    "按当前映射导入的前 %1 行数据；红色：导入时会被拒绝的值，琥珀色：按名称取得的代码。"),
                {qint32(rows.size())}),
            FieldCaptions(shown), previewLines(ShownCheckSetup(shown), shown.descriptions, header, rows));
        // Stored last, so that a key stands only for lines that were really drawn.
        m_sPreviewKey = sKey;
    } catch (const std::exception &failure) {
        showOnly(MMTS::FormatLocalString(QStringLiteral("无法读取模板文件：%1"),
                                         {MMTS::LoadLocalString(errorInfo(failure).description)}));
    }
}

} // namespace R2OZAVurevuv
