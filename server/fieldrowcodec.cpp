#include "fieldrowcodec.h"

#include "fieldrowtext.h"
#include "sqlstatement.h"

#include "automation/automationerror.h"
#include "automation/jsonmarshal.h"

#include <QJsonDocument>

namespace server {

QString encodeFieldRow(const std::shared_ptr<automation::Dictionary> &row)
{
    if (std::optional<QString> plain = writePlainRow(*row))
        return *std::move(plain);
    const QJsonValue json = automation::toJson(row);
    return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
}

std::shared_ptr<automation::Dictionary> decodeFieldRow(const QString &text, const automation::Dictionary *previous)
{
    if (auto plain = readPlainRow(text, previous))
        return plain;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    std::shared_ptr<automation::Dictionary> row;
    if (document.isObject()) {
        try {
            row = automation::fromJson(document.object()).objectAs<automation::Dictionary>();
        } catch (const automation::AutomationError &) {
            row = nullptr;
        }
    }
    if (!row)
        raiseStorageError(QStringLiteral("A stored field-map row is damaged and cannot be read"));
    return row;
}

} // namespace server
