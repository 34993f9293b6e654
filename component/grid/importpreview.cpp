#include "contract/projectserver.h"
#include "grid/gridcells.h"
#include "grid/previewlines.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/errorinfo.h"
#include "templates/templatereader.h"
#include "window/frmPDMProject.h"
#include "window/importpreviewpage.h"

#include <QDateTime>
#include <QFileInfo>

// The import preview: the first data rows of the chosen sheet as the mapping would import them.
namespace R2OZAVurevuv {

using namespace automation;
namespace row = projectserver::row;

namespace {

constexpr int PreviewRows = 20;

} // namespace

QList<PreviewField> frmPDMProject::PreviewFields() const
{
    QList<PreviewField> fields;
    const std::shared_ptr<Vector> vctFieldMap = ShownFieldMap();
    if (!vctFieldMap)
        return fields;
    const qint32 lRows = qMin(qint32(vctFieldMap->count()), vsMap->maxRows());
    for (qint32 i = 1; i <= lRows; ++i) {
        const auto dctRow = fieldRowAt(*vctFieldMap, i);
        fields.append({rowText(*dctRow, row::FCaption), rowText(*dctRow, row::FKey),
                       rowText(*dctRow, row::FValueType), rowText(*dctRow, row::FSrcTableName), rowFlags(*dctRow),
                       vsMap->cellText(MappingColumn, i),
                       vsMap->cellText(DefaultColumn, i), vsMap->cellText(DescriptionColumn, i)});
    }
    return fields;
}

void frmPDMProject::RefreshImportPreview()
{
    const QString sPath = m_objProject->TemplatePath();
    const QString sSheet = m_objProject->Source();
    const auto showOnly = [this](const QString &sMessage) {
        m_sPreviewKey.clear();
        pagPreview->showMessage(sMessage);
    };
    if (sPath.isEmpty())
        return showOnly(MMTS::LoadLocalString(QStringLiteral("未选择模板文件，没有可预览的数据。")));
    if (sSheet.isEmpty())
        return showOnly(MMTS::LoadLocalString(QStringLiteral("未选择字段来源，没有可预览的数据。")));

    QList<PreviewField> fields;
    try {
        fields = PreviewFields();
    } catch (const std::exception &failure) {
        // A field map whose rows cannot be read: nothing to run over the data.
        return showOnly(MMTS::FormatLocalString(QStringLiteral("无法显示导入预览：%1"),
                                                {MMTS::LoadLocalString(errorInfo(failure).description)}));
    }
    // The page is drawn again only when the file, the sheet or the mapping changed since.
    QStringList keyParts = {sPath, sSheet, QFileInfo(sPath).lastModified().toString(Qt::ISODateWithMs)};
    for (const PreviewField &field : fields)
        keyParts << field.mapping << field.defaultValue << field.description;
    const QString sKey = keyParts.join(QChar(0x1f));
    if (sKey == m_sPreviewKey)
        return;
    try {
        const QStringList header = templates::headerNames(sPath, sSheet);
        const QList<QStringList> rows = templates::dataRows(sPath, sSheet, PreviewRows);
        QStringList captions;
        for (const PreviewField &field : fields)
            captions.append(field.caption);
        pagPreview->showLines(
            MMTS::FormatLocalString(
                QStringLiteral("按当前映射导入的前 %1 行数据；红色：必录项为空，或数值不是数字、超出范围。"),
                {qint32(rows.size())}),
            captions, previewLines(fields, header, rows));
        m_sPreviewKey = sKey;
    } catch (const std::exception &failure) {
        showOnly(MMTS::FormatLocalString(QStringLiteral("无法读取模板文件：%1"),
                                         {MMTS::LoadLocalString(errorInfo(failure).description)}));
    }
}

} // namespace R2OZAVurevuv
