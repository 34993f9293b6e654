#include "embeddedlogin.h"

#include "suite/languagesetting.h"
#include "suite/sharedproperties.h"

namespace host {

EmbeddedLogin::EmbeddedLogin(const QString &path) : m_server(path)
{
    auto &store = suite::SharedPropertyStore::instance();
    store.publish(QStringLiteral("PropsString"), m_server.loginProperties(suite::LanguageSetting::currentLanguage()));
    store.publish(QStringLiteral("RBLogin"), m_server.loginObject());
}

EmbeddedLogin::~EmbeddedLogin()
{
    suite::SharedPropertyStore::instance().clear(suite::SharedPropertyStore::currentProcessId());
}

} // namespace host
