/*
 * ShowFieldMap writes the package's field map into the grid column by column, and GetFieldMapData
 * walks the same rows to put the cells back into the package. Grid row i stands for item i of the
 * vector, both counted from 1, so the order of the rows must not change in between. Showing stops
 * at the first error that reaches its outer catch, while reading back wraps each step in
 * ignoringErrors of its own.
 */
#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "contract/projectserver.h"
#include "grid/gridcells.h"
#include "model/CProject.h"
#include "platform/MMTS.h"
#include "platform/ignoringerrors.h"
#include "window/frmPDMProject.h"

// Filling the field-map grid from the shown project and reading it back.
namespace R2OZAVurevuv {

using namespace automation;
namespace row = projectserver::row;

namespace {

// Values of a row's FPage; a row without that key counts as a parent item.
constexpr qint32 ParentItemPage = 1;
constexpr qint32 ChildItemPage = 2;

} // namespace

// Gives null when the project has no package or the package no field map, which callers take as
// nothing to show. A project must be set, since m_objProject is used unchecked.
std::shared_ptr<Vector> frmPDMProject::ShownFieldMap() const
{
    const auto dctPackage = m_objProject->GetPackage().objectAs<Dictionary>();
    if (!dctPackage)
        return nullptr;
    return dctPackage->value(projectserver::package::FieldMap, Variant::nothing()).objectAs<Vector>();
}

void frmPDMProject::ShowFieldMap()
{
    try {
        const std::shared_ptr<Vector> vctFieldMap = ShownFieldMap();
        if (!vctFieldMap)
            return;
        const qint32 lRows = qint32(vctFieldMap->count());
        vsMap->setMaxRows(lRows);
        // An empty map leaves the grid with no rows and stops before any range from row 1 to row 0
        // is formed.
        if (lRows == 0)
            return;
        // Rows without a base-data source never write their description, so they would otherwise
        // keep the text of the project shown before.
        vsMap->clearRange(DescriptionColumn, 1, DescriptionColumn, lRows, controls::ClearScope::Text);
        SetCellEdit(MappingColumn, 1, MappingColumn, lRows);
        SetMapColValue(FieldColumn, vctFieldMap, row::FCaption);
        try {
            RefreshRelationColValue(m_objProject->TemplatePath(), m_objProject->Source());
        } catch (const std::exception &failure) {
            // A sheet that cannot be read leaves the project without one, so that the grid
            // locks and the rows below still show this project's own defaults and flags.
            RejectSource(failure);
        }
        // The order counts: the editors of the default cells are set up first, then the values are
        // written, and the descriptions come after because they read their code from those cells.
        RefreshDefaultColValue(vctFieldMap);
        SetMapColValue(DefaultColumn, vctFieldMap, row::FDefaultValue);
        RefreshDefaultDescCol(vctFieldMap);
        RefreshUpdateColValue(vctFieldMap);
    } catch (const std::exception &) {
    }
}

void frmPDMProject::SetMapColValue(qint32 lCol, const std::shared_ptr<Vector> &vctFieldMap,
                                   const QString &sKey)
{
    vsMap->setCol(lCol);
    for (qint32 i = 1; i <= qint32(vctFieldMap->count()); ++i) {
        const auto dctRow = fieldRowAt(*vctFieldMap, i);
        vsMap->setRow(i);
        const QString sValue = rowText(*dctRow, sKey);
        // Only the field column is decorated, with a required mark in column 0 and a page prefix.
        // A required row with caption Code and no FPage shows "[*]" there and the parent prefix
        // before Code; any other page number shows the bare caption.
        if (lCol != FieldColumn) {
            vsMap->setText(sValue);
            continue;
        }
        vsMap->setCellText(
            0, i, hasFlag(rowFlags(*dctRow), row::Required) ? QStringLiteral("[*]") : QStringLiteral("[ ]"));
        const qint32 lPage = CLng(dctRow->value(row::FPage, ParentItemPage));
        if (lPage == ParentItemPage)
            vsMap->setText(MMTS::LoadLocalString(QStringLiteral("[父项] ")) + sValue);
        else if (lPage == ChildItemPage)
            vsMap->setText(MMTS::LoadLocalString(QStringLiteral("[子项] ")) + sValue);
        else
            vsMap->setText(sValue);
    }
}

void frmPDMProject::GetProjectData()
{
    // The heading fields share one block, so a setter that fails skips those after it, but the
    // field map is still read by the separate block below.
    ignoringErrors([&] {
        m_objProject->setProjectName(txtName->text());
        m_objProject->setDescription(txtDesc->text());
        m_objProject->setTemplatePath(txtTemplate->text());
        // The type is chosen only for a new project; a stored one keeps its own.
        if (m_sEditState == u"ADD")
            m_objProject->setProjectType(cboType->listIndex());
        m_objProject->setSource(cboSource->text());
    });
    ignoringErrors([&] { GetFieldMapData(); });
}

void frmPDMProject::GetFieldMapData()
{
    if (!m_objProject)
        return;
    std::shared_ptr<Dictionary> dctPackage;
    std::shared_ptr<Vector> vctFieldMap;
    ignoringErrors([&] {
        dctPackage = m_objProject->GetPackage().objectAs<Dictionary>();
        vctFieldMap =
            dctPackage->value(projectserver::package::FieldMap, Variant::nothing()).objectAs<Vector>();
    });
    if (!vctFieldMap)
        return;
    for (qint32 i = 1; i <= qint32(vctFieldMap->count()); ++i) {
        std::shared_ptr<Dictionary> dctRow;
        ignoringErrors([&] {
            dctRow = fieldRowAt(*vctFieldMap, i);
            vsMap->setRow(i);
        });
        if (!dctRow)
            continue;
        // Each cell has its own block: if one cannot be read, its key keeps the earlier value and
        // the other two are still stored.
        ignoringErrors([&] {
            vsMap->setCol(MappingColumn);
            dctRow->setValue(row::FMappingFieldName, vsMap->text());
        });
        ignoringErrors([&] {
            vsMap->setCol(DefaultColumn);
            dctRow->setValue(row::FDefaultValue, vsMap->text());
        });
        ignoringErrors([&] {
            vsMap->setCol(UpdateColumn);
            // The mapping and the default are taken as text, the update flag as the cell's value.
            dctRow->setValue(row::FIsUpdate, vsMap->value());
        });
        // The row goes back into the vector, and below the vector into the package and the package
        // into the project, so the edits arrive even where a container hands out copies.
        ignoringErrors([&] { vctFieldMap->setItem(i, dctRow); });
    }
    ignoringErrors([&] {
        dctPackage->setValue(projectserver::package::FieldMap, vctFieldMap);
        m_objProject->SetPackage(dctPackage);
    });
}

} // namespace R2OZAVurevuv
