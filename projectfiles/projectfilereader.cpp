/*
 * Reads a project file's text into a ProjectFile, or throws a ProjectFileError at the first thing
 * that does not fit. readProjectFile goes from the outside in: size, opening brace, JSON syntax,
 * format name, version, then the properties and the rows. That order decides which message the
 * user sees, so a foreign file is not called damaged and a newer version is told before its
 * content is judged. The helpers carry a `where` text along, so that an error names the property,
 * or the row and key.
 */
#include "automation/jsonreader.h"
#include "automation/jsonwire.h"
#include "projectfile.h"
#include "projectfileerror.h"
#include "projectfilekeys.h"

#include <cmath>
#include <limits>

namespace projectfiles {

using automation::JsonNode;

namespace {

// This helper and the three after it do not return, so callers may use a value right after the
// check that guards it.
[[noreturn]] void notProjectFile()
{
    throw ProjectFileError(QStringLiteral("文件不是PDM导入方案文件！"));
}

[[noreturn]] void damaged(const QString &where)
{
    throw ProjectFileError(QStringLiteral("方案文件已损坏：%1"), {where});
}

[[noreturn]] void missing(const QString &what)
{
    throw ProjectFileError(QStringLiteral("方案文件缺少%1！"), {what});
}

[[noreturn]] void pastLimit(const QString &what)
{
    throw ProjectFileError(QStringLiteral("方案文件超出了读取限制：%1"), {what});
}

QString quotedKey(const QString &key)
{
    return u'"' + automation::quotedText(key) + u'"';
}

// True when the first thing after a byte order mark and blanks opens an object: anything else is
// not taken for a damaged project file.
bool opensObject(QByteArrayView text)
{
    // The mark is skipped for this test only; the JSON reader still gets the whole text.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return c == '{';
    }
    // An empty text, or one of blanks alone, is no project file either.
    return false;
}

// Only presence is checked here; a member that is there with the wrong type is for the caller to
// refuse.
JsonNode required(const JsonNode &object, const QString &name, const QString &where)
{
    const JsonNode value = object.member(name);
    if (!value.isPresent())
        missing(where);
    return value;
}

void checkTextLength(const QString &text, const QString &where)
{
    // Counts UTF-16 units, not bytes: 1048576 of them still pass.
    if (text.size() > limits::TextLength)
        pastLimit(QStringLiteral("%1: a text longer than %2 characters").arg(where).arg(limits::TextLength));
}

QString textProperty(const JsonNode &project, const QString &name)
{
    const QString where = QStringLiteral("project %1").arg(quotedKey(name));
    const JsonNode value = required(project, name, where);
    if (!value.isString())
        damaged(QStringLiteral("%1: %2 is not text").arg(where, value.quoted()));
    QString text = value.text();
    checkTextLength(text, where);
    return text;
}

// A whole number as the JSON text has it, or nothing for any other value.
std::optional<double> wholeNumber(const JsonNode &value)
{
    if (!value.isNumber())
        return std::nullopt;
    try {
        const double number = value.number();
        // Judged by value, not by spelling: 1.0 passes as 1, while 1.5 gives nothing.
        if (number != std::trunc(number))
            return std::nullopt;
        return number;
    } catch (const automation::AutomationError &) {
        return std::nullopt; // beyond the range of a double
    }
}

qint32 typeProperty(const JsonNode &project)
{
    const QString where = QStringLiteral("project %1").arg(quotedKey(keys::ProjectType));
    const JsonNode value = required(project, keys::ProjectType, where);
    const std::optional<double> number = wholeNumber(value);
    // Both bounds are exact as doubles, and the check must come before the cast below, which is
    // undefined for a number out of range.
    if (!number || *number < std::numeric_limits<qint32>::min() ||
        *number > std::numeric_limits<qint32>::max())
        damaged(
            QStringLiteral("%1: %2 is not a whole number in the range of a Long").arg(where, value.quoted()));
    return qint32(*number);
}

void checkVersion(const JsonNode &root)
{
    const JsonNode value = required(root, keys::Version, quotedKey(keys::Version));
    const std::optional<double> number = wholeNumber(value);
    // 0 or 1.5 is no version at all and means a damaged file; 2 is a valid version above
    // FormatVersion and gets the message about newer files below.
    if (!number || *number < 1)
        damaged(
            QStringLiteral("%1: %2 is not a version number").arg(quotedKey(keys::Version), value.quoted()));
    if (*number > FormatVersion)
        throw ProjectFileError(QStringLiteral("方案文件的版本为%1，本程序只能读取版本%2及以下的方案文件！"),
                               {value.quoted(), FormatVersion});
}

// `number` counts from 1 and serves only to name the row in messages.
std::shared_ptr<automation::Dictionary> readRow(const JsonNode &json, qsizetype number)
{
    const QString where = QStringLiteral("row %1").arg(number);
    if (!json.isObject())
        damaged(QStringLiteral("%1: %2 is not a JSON object").arg(where, json.quoted()));
    qsizetype count = 0;
    // A first pass that only counts, so that a row with too many keys is refused before anything
    // is stored or reserved for it.
    json.forEachMember([&count](const JsonNode &, const JsonNode &) { ++count; });
    if (count > limits::KeysPerRow)
        pastLimit(QStringLiteral("%1: more than %2 keys").arg(where).arg(limits::KeysPerRow));

    auto fieldRow = automation::Dictionary::create();
    fieldRow->reserve(count);
    json.forEachMember([&](const JsonNode &name, const JsonNode &value) {
        const QString key = name.text();
        const QString place = QStringLiteral("%1 %2").arg(where, quotedKey(key));
        if (key.size() > limits::KeyLength)
            pastLimit(
                QStringLiteral("%1: a key longer than %2 characters").arg(place).arg(limits::KeyLength));
        // Checked before the value is stored, so that a repeated key is reported instead of one of
        // its two values being dropped in silence.
        if (fieldRow->contains(key))
            damaged(QStringLiteral("%1: the key is there twice").arg(place));
        automation::Variant item;
        try {
            item = automation::readTypedScalar(value);
        } catch (const automation::AutomationError &failure) {
            // The reader's own error tells only what is wrong with the value; it is raised anew
            // with the row and key in front.
            damaged(QStringLiteral("%1: %2").arg(place, failure.description()));
        }
        if (item.isString())
            checkTextLength(item.string(), place);
        fieldRow->setValue(key, std::move(item));
    });

    // Keeps the promise of ProjectFile that every row has an FKey that is a String, on which
    // matching rows by key depends.
    const QString keyPlace = QStringLiteral("%1 %2").arg(where, quotedKey(projectserver::row::FKey));
    if (!fieldRow->contains(projectserver::row::FKey))
        missing(keyPlace);
    if (!fieldRow->value(projectserver::row::FKey).isString())
        damaged(QStringLiteral("%1: %2 is not a String")
                    .arg(keyPlace, fieldRow->value(projectserver::row::FKey).debugString()));
    return fieldRow;
}

} // namespace

ProjectFile readProjectFile(QByteArrayView text)
{
    // Checked here as well as by the bounded read in loadProjectFile, since a text may come from
    // elsewhere; loadProjectFile's one extra byte is what trips it.
    if (text.size() > limits::FileSize)
        throw ProjectFileError(QStringLiteral("方案文件太大，超过%1字节，无法读取！"),
                               {qint32(limits::FileSize)});
    if (!opensObject(text))
        notProjectFile();
    // Held in an optional so that only the parsing lies in the try block, while the reader stays
    // alive for the nodes used below.
    std::optional<automation::JsonReader> reader;
    try {
        reader.emplace(text, limits::Depth);
    } catch (const automation::AutomationError &failure) {
        damaged(failure.description());
    }
    // The root is an object here: opensObject saw the opening brace and the text has parsed.
    const JsonNode root = reader->root();
    const JsonNode format = root.member(keys::Format);
    // A missing format, one that is not text and another name are all treated alike, as a file of
    // some other kind.
    if (!format.isPresent() || !format.isString() || !format.textEquals(FormatName))
        notProjectFile();
    checkVersion(root);

    const JsonNode project = required(root, keys::Project, quotedKey(keys::Project));
    if (!project.isObject())
        damaged(
            QStringLiteral("%1: %2 is not a JSON object").arg(quotedKey(keys::Project), project.quoted()));
    ProjectFile file;
    file.projectName = textProperty(project, keys::ProjectName);
    file.description = textProperty(project, keys::Description);
    file.projectType = typeProperty(project);
    file.templatePath = textProperty(project, keys::TemplatePath);
    file.source = textProperty(project, keys::Source);

    const JsonNode rows = required(root, keys::Rows, quotedKey(keys::Rows));
    if (!rows.isArray())
        damaged(QStringLiteral("%1: %2 is not a JSON array").arg(quotedKey(keys::Rows), rows.quoted()));
    // Comes before the reserve below, so the file cannot ask for room beyond the limit.
    if (rows.size() > limits::Rows)
        pastLimit(QStringLiteral("more than %1 rows").arg(limits::Rows));
    file.rows.reserve(rows.size());
    rows.forEachElement(
        [&file](const JsonNode &row) { file.rows.append(readRow(row, file.rows.size() + 1)); });
    return file;
}

} // namespace projectfiles
