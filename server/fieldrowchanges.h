#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include <utility>

namespace server {

// The rows whose text differs from the stored one, with their 1-based ordinals, in ascending
// order: what a save of rowTexts over the stored rows has to write.
QList<std::pair<qint32, QString>> changedFieldRows(const QStringList &stored, const QStringList &rowTexts);

// Removes the project's stored rows past the first `kept`, when there were more (storedCount).
void removeFieldRowsPast(const QSqlDatabase &connection, qint32 projectId, qsizetype kept,
                         qsizetype storedCount);

} // namespace server
