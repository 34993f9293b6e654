#pragma once

#include <QString>

// The path of a test workbook written by make_workbooks.py at build time.
inline QString workbook(const char *name)
{
    return QStringLiteral(PDM_TEMPLATE_WORKBOOKS "/") + QString::fromUtf8(name);
}
