#pragma once

#include <QString>

// A self-signed certificate (it is its own authority) and its key, made with the openssl command
// for a pdm-server serving https in a test.
struct TestCertificate
{
    QString certificate;
    QString key;
};

// What the certificate is made out for and how long it holds.
struct CertificateRequest
{
    // The subjectAltName, as openssl takes it: "IP:127.0.0.1", "DNS:localhost".
    QString names = QStringLiteral("IP:127.0.0.1");
    // Valid from a day ago for two days; else from 1 to 2 January 2020.
    bool expired = false;
};

// Makes the certificate's files in `folder` (which must exist); false when openssl fails.
bool makeTestCertificate(const QString &folder, const CertificateRequest &request, TestCertificate *made);
