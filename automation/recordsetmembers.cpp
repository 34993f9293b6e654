/*
 * Makes Recordset usable by member name. members() builds one table of names and small functions,
 * each of which unpacks its arguments, calls the typed method and wraps the result in a Variant.
 * invoke() stands in front of that table and handles only the assignment of a field value, passing
 * everything else to the Dispatchable base.
 */
#include "automationerror.h"
#include "conversions.h"
#include "recordset.h"
#include "recordseterrors.h"
#include "recordsetfields.h"

namespace automation {

namespace {

// Filter takes criteria text, or 0 (adFilterNone) or Empty to clear.
void putFilter(Recordset &recordset, const Variant &input)
{
    const Variant value = valueOf(input);
    // Text is tested first, so the string "0" is criteria and does not clear the filter. False
    // does clear it, because isNumeric() includes Booleans; Null and nonzero numbers raise.
    if (value.isString())
        recordset.setFilter(value.string());
    else if (value.isEmpty() || (value.isNumeric() && CDbl(value) == 0))
        recordset.setFilter(QString());
    else
        raiseRecordsetError(error::InvalidArgument);
}

} // namespace

// Fields is in the table as a method, which has no setter, so an assignment to a field is caught
// here. It must carry exactly one argument, the field, and name either no member or "Fields"; a
// put of any other shape goes to the base.
Variant Recordset::invoke(const QString &member, CallKind kind, Arguments &args, const Variant &value)
{
    if (kind == CallKind::PropertyPut && args.size() == 1 &&
        (member.isEmpty() || member.compare(u"Fields", Qt::CaseInsensitive) == 0)) {
        setValue(fieldPosition(*this, args.at(0)), value);
        return {};
    }
    return Dispatchable<Recordset>::invoke(member, kind, args, value);
}

const MemberTable<Recordset> &Recordset::members()
{
    // Built once, on the first call, and shared by all recordsets, which is why every function
    // receives the recordset as self instead of capturing one.
    static const MemberTable<Recordset> table = [] {
        MemberTable<Recordset> t;
        // Each call makes a new collection from sharedSelf(). Without an argument the collection
        // itself is the result; with one, its item for that argument. As the default member it
        // also serves calls that give no name.
        t.method(QStringLiteral("Fields"), 0, 1, [](Recordset &self, Arguments &args) {
             const auto fields = std::make_shared<RecordsetFields>(self.sharedSelf());
             return args.isEmpty() ? Variant(fields) : Variant(fields->item(args.at(0)));
         }).defaultMember(QStringLiteral("Fields"));
        // Open(Source, ActiveConnection, CursorType, LockType, Options): only a recordset built
        // from appended fields opens, so Source and ActiveConnection must be left off. The one
        // client cursor serves every cursor and lock type.
        t.method(QStringLiteral("Open"), 0, 5, [](Recordset &self, Arguments &args) {
            // qMin keeps the loop within the arguments given, so Open without any passes. Empty
            // and Nothing both count as left off, and later arguments are not looked at.
            for (qsizetype i = 0; i < qMin(args.size(), qsizetype(2)); ++i) {
                if (!args.at(i).isEmpty() && !args.at(i).isNothing())
                    raiseRecordsetError(error::InvalidArgument);
            }
            self.open();
            return Variant();
        });
        // These members take no arguments and return nothing, so a further one of that shape needs
        // only a row here.
        const std::pair<const char16_t *, void (Recordset::*)()> actions[] = {
            {u"Close", &Recordset::close},       {u"AddNew", &Recordset::addNew},
            {u"Update", &Recordset::update},     {u"MoveFirst", &Recordset::moveFirst},
            {u"MoveNext", &Recordset::moveNext}, {u"MovePrevious", &Recordset::movePrevious},
            {u"MoveLast", &Recordset::moveLast},
        };
        // The member is captured under a name of its own: clang 14 cannot capture a structured binding.
        for (const auto &[name, member] : actions) {
            t.method(QString::fromUtf16(name), 0, 0, [action = member](Recordset &self, Arguments &) {
                (self.*action)();
                return Variant();
            });
        }
        t.property(QStringLiteral("BOF"), [](Recordset &self, Arguments &) { return Variant(self.bof()); });
        t.property(QStringLiteral("EOF"), [](Recordset &self, Arguments &) { return Variant(self.eof()); });
        t.property(QStringLiteral("RecordCount"),
                   [](Recordset &self, Arguments &) { return Variant(self.recordCount()); });
        t.property(QStringLiteral("State"),
                   [](Recordset &self, Arguments &) { return Variant(qint32(self.isOpen() ? 1 : 0)); });
        t.property(
            QStringLiteral("Filter"),
            [](Recordset &self, Arguments &) {
                // An unset filter reads as 0, a value putFilter() accepts for clearing, so code
                // can save Filter and write it back later.
                return self.filter().isEmpty() ? Variant(qint32(0)) : Variant(self.filter());
            },
            [](Recordset &self, Arguments &, const Variant &value) { putFilter(self, value); });
        // The assigned value is converted to text with no check of its own; setSort() receives
        // whatever CStr() gives, including empty text.
        t.property(
            QStringLiteral("Sort"), [](Recordset &self, Arguments &) { return Variant(self.sort()); },
            [](Recordset &self, Arguments &, const Variant &value) { self.setSort(CStr(value)); });
        return t;
    }();
    return table;
}

} // namespace automation
