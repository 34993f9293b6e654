#pragma once

#include "automation/automationerror.h"
#include "automation/object.h"

namespace suite {

// An error as a late-bound object ("Platform.ErrObject"), as the error reporter takes it:
// Number (the default member), Description and Source, each read and write.
class ErrObject : public automation::Dispatchable<ErrObject>
{
public:
    static constexpr auto progId = u"Platform.ErrObject";
    static const automation::MemberTable<ErrObject> &members();

    static std::shared_ptr<ErrObject> fromError(const automation::AutomationError &error);

    QString typeName() const override { return QStringLiteral("ErrObject"); }

    qint32 number() const { return m_number; }
    void setNumber(qint32 number) { m_number = number; }
    const QString &description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    const QString &source() const { return m_source; }
    void setSource(const QString &source) { m_source = source; }

private:
    qint32 m_number = 0;
    QString m_description;
    QString m_source;
};

} // namespace suite
