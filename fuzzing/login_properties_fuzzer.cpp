// The login property string every server call starts with: read by the names the server asks
// for, and written back as the value of an entry, which must read as it was, less the blanks at
// its ends.
#include "fuzzinput.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"
#include "server/loginproperties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    namespace login = projectserver::login;
    const QString text = fuzzing::textOf(data, size);
    for (const QString &name : {login::Language, login::UserName, login::UserID, login::Session})
        (void)server::loginPropertyValue(text, name);

    QString entry;
    try {
        entry = server::loginPropertyEntry(QStringLiteral("Name"), text);
    } catch (const automation::AutomationError &) {
        return 0;
    }
    const QString properties = QStringLiteral("First=1;") + entry + QStringLiteral(";Last=2");
    if (server::loginPropertyValue(properties, QStringLiteral("Name")) != text.trimmed() ||
        server::loginPropertyValue(properties, QStringLiteral("Last")) != QStringLiteral("2"))
        fuzzing::fail("a written entry does not read back", properties);
    return 0;
}
