#pragma once

#include <QString>

namespace server {

// A project's own values, without its field map.
struct ProjectRecord
{
    qint32 id = 0;
    QString name;
    QString description;
    qint32 type = 0;
    QString templatePath;
    QString source;
};

} // namespace server
