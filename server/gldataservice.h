#pragma once

#include "automation/object.h"
#include "operationlog.h"
#include "sessionstore.h"

namespace server {

// The class answering "VLTGLView.GLData" for the session the login property string (first
// argument) names: AccessCheck(login, application, object, mask) answers True when the user
// holds every bit of the mask; WriteLog(login, function code, kind) records the operation.
class GLDataService : public automation::Dispatchable<GLDataService>
{
public:
    static const automation::MemberTable<GLDataService> &members();

    // The longest function code the operation log takes (the window's are seven characters).
    static constexpr qsizetype MaxFunctionCodeLength = 64;

    explicit GLDataService(std::shared_ptr<Database> database,
                           std::chrono::seconds idleLimit = std::chrono::seconds::zero());

    QString typeName() const override { return QStringLiteral("GLData"); }

private:
    automation::Variant accessCheck(const automation::Arguments &args) const;
    automation::Variant writeLog(const automation::Arguments &args) const;
    SessionUser caller(const automation::Arguments &args) const;

    SessionStore m_sessions;
    OperationLog m_log;
};

} // namespace server
