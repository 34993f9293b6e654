/*
 * Copies a caught automation error into a late-bound object and publishes its three fields by
 * name. fromError takes values rather than a reference, so the object outlives the exception;
 * late-bound callers then reach the same accessors through the table that members returns.
 */
#include "errobject.h"

#include "automation/conversions.h"

namespace suite {

using namespace automation;

std::shared_ptr<ErrObject> ErrObject::fromError(const AutomationError &error)
{
    auto object = std::make_shared<ErrObject>();
    object->setNumber(error.number());
    object->setDescription(error.description());
    object->setSource(error.source());
    return object;
}

const MemberTable<ErrObject> &ErrObject::members()
{
    // Built once, on the first call, by a lambda that runs at once; later calls return the same
    // table.
    static const MemberTable<ErrObject> table = [] {
        MemberTable<ErrObject> t;
        // The conversion runs before the setter, so an assigned value that cannot be converted
        // leaves the old number in place.
        t.property(
            QStringLiteral("Number"), [](ErrObject &self, Arguments &) { return Variant(self.number()); },
            [](ErrObject &self, Arguments &, const Variant &value) { self.setNumber(CLng(value)); });
        t.property(
            QStringLiteral("Description"),
            [](ErrObject &self, Arguments &) { return Variant(self.description()); },
            [](ErrObject &self, Arguments &, const Variant &value) { self.setDescription(CStr(value)); });
        t.property(
            QStringLiteral("Source"), [](ErrObject &self, Arguments &) { return Variant(self.source()); },
            [](ErrObject &self, Arguments &, const Variant &value) { self.setSource(CStr(value)); });
        t.defaultMember(QStringLiteral("Number"));
        return t;
    }();
    return table;
}

} // namespace suite
