#include "embeddedlogin.h"

#include "suite/languagesetting.h"
#include "suite/sharedproperties.h"

namespace host {

EmbeddedLogin::EmbeddedLogin(const QString &path) : m_server(path)
{
    suite::SharedPropertyStore::instance().publish(
        QStringLiteral("PropsString"), m_server.loginProperties(suite::LanguageSetting::currentLanguage()));
}

EmbeddedLogin::~EmbeddedLogin()
{
    suite::SharedPropertyStore::instance().clear(suite::SharedPropertyStore::currentProcessId());
}

} // namespace host
