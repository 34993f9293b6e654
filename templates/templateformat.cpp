#include "templateformat.h"

#include "compoundfile.h"
#include "csvtemplate.h"
#include "xlsreader.h"
#include "xlsxreader.h"

namespace templates {

namespace {

constexpr TemplateFormat xlsFormat{xls::sheetNames, xls::readRows};
constexpr TemplateFormat xlsxFormat{xlsx::sheetNames, xlsx::readRows};
constexpr TemplateFormat csvFormat{csv::sheetNames, csv::readRows};

} // namespace

const TemplateFormat &formatOf(QFile &file)
{
    const QByteArray start = file.read(sizeof CompoundFile::signature - 1);
    if (start == QByteArrayView(CompoundFile::signature, sizeof CompoundFile::signature - 1))
        return xlsFormat;
    if (start.startsWith("PK\x03\x04") || start.startsWith("PK\x05\x06"))
        return xlsxFormat;
    return csvFormat;
}

} // namespace templates
