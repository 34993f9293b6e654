#pragma once

#include <QByteArray>
#include <QString>

namespace server {

// Passwords as salted, deliberately slow hashes (Argon2id through libsodium's crypto_pwhash_str):
// the text holds the algorithm, its costs and the salt, so a later program can verify it.

// How many hashes or checks run at once: each takes 64 MiB while it runs, and the others wait.
inline constexpr int concurrentPasswordChecks = 1;

// Raises a storage error when the hash cannot be computed (out of memory).
QString hashPassword(const QByteArray &password);
// True when the password matches a hash made by hashPassword; False for any other text.
bool passwordMatches(const QString &hash, const QByteArray &password);
// Costs what a check against a hash made by hashPassword costs, once, and matches nothing: for a
// login whose user has no hash, so that its answer takes as long as a known user's.
void checkWithoutHash(const QByteArray &password);

} // namespace server
