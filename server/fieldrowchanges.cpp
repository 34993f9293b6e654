/*
 * Works out which field rows a save must write, and deletes stored rows past the new end.
 */
#include "fieldrowchanges.h"

#include "sqlstatement.h"

namespace server {

QList<std::pair<qint32, QString>> changedFieldRows(const QStringList &stored, const QStringList &rowTexts)
{
    QList<std::pair<qint32, QString>> changed;
    for (qsizetype row = 0; row < rowTexts.size(); ++row) {
        // Stored A, B, C against new A, X gives only row 2; removeFieldRowsPast with kept 2 then
        // deletes ordinal 3.
        if (row >= stored.size() || stored.at(row) != rowTexts.at(row))
            changed.append({qint32(row + 1), rowTexts.at(row)});
    }
    return changed;
}

void removeFieldRowsPast(const QSqlDatabase &connection, qint32 projectId, qsizetype kept,
                         qsizetype storedCount)
{
    if (storedCount > kept)
        Statement(connection, QStringLiteral("DELETE FROM field_rows WHERE project_id = ? AND ordinal > ?"))
            .exec({projectId, qint32(kept)});
}

} // namespace server
