#pragma once

#include "rpctransport.h"

#include <chrono>
#include <memory>

namespace httplib {
class Client;
enum class Error;
} // namespace httplib

namespace suite {

struct RpcClientSettings
{
    // "http://host:port" or "https://host:port".
    QString address;
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds readTimeout{60000};
    // For https: the certificate authorities to trust (PEM); empty trusts the system's.
    QString caCertificateFile;
};

// Requests as "POST /rpc" to a server on the network; the connection is kept open between them.
// A failed exchange raises ServerUnreachable with the reason in plain words: nothing answers,
// a time-out, or for https the certificate refused as OpenSSL judged it ("self-signed
// certificate", "certificate has expired" ...) or made out for another host name.
class HttpTransport : public RpcTransport
{
public:
    // Raises error 5 for an address that is no http or https URL.
    explicit HttpTransport(const RpcClientSettings &settings);
    ~HttpTransport() override;

    QByteArray exchange(const QByteArray &request) override;
    QString address() const override { return m_settings.address; }

private:
    QString failure(httplib::Error error) const;

    RpcClientSettings m_settings;
    QString m_host;
    std::unique_ptr<httplib::Client> m_client;
};

} // namespace suite
