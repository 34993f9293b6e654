#pragma once

#include "importcheck/checkfield.h"
#include "importcheck/previewlines.h"

#include <QList>
#include <QStringList>

// The import fields as the mapping grid shows them, for the preview and the whole-file check;
// the lines they show are computed without widgets (importcheck/previewlines.h).
namespace R2OZAVurevuv {

// The import fields as the mapping grid shows them: mapping and default from its cells.
struct ShownFields
{
    QList<importcheck::CheckField> fields;
    // The description of each field's default value, "" for none.
    QStringList descriptions;
};

using importcheck::PreviewCell;
using importcheck::previewCells;
using importcheck::PreviewLine;
using importcheck::previewLines;

} // namespace R2OZAVurevuv
