/*
 * Hashes and checks passwords with libsodium, one at a time for the whole process. Each function
 * first initialises the library, then takes a slot from hashSlots() for the length of the costly
 * call.
 */
#include "passwordhash.h"

#include "sqlstatement.h"

#include <QSemaphore>

#include <sodium.h>

namespace server {

namespace {

void initialiseSodium()
{
    // A function static, so sodium_init runs once even when threads arrive together; it answers 1
    // when already initialised, hence the test for 0 or more.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        raiseStorageError(QStringLiteral("The password hashing library could not be initialised"));
}

// Each hash or check takes its memory limit while it runs, so that many logins at once cannot
// take the memory of many.
QSemaphore &hashSlots()
{
    static QSemaphore slots(concurrentPasswordChecks);
    return slots;
}

} // namespace

QString hashPassword(const QByteArray &password)
{
    initialiseSodium();
    hashSlots().acquire();
    // Gives the slot back on every way out, the raised error included.
    const QSemaphoreReleaser slot(hashSlots());
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.constData(), quint64(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        raiseStorageError(QStringLiteral("The password could not be hashed (not enough memory)"));
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString &hash, const QByteArray &password)
{
    initialiseSodium();
    const QByteArray stored = hash.toLatin1();
    // crypto_pwhash_STRBYTES counts the closing zero byte, so text of that length or more cannot
    // be a hash; it is refused without waiting for a slot.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    hashSlots().acquire();
    const QSemaphoreReleaser slot(hashSlots());
    return crypto_pwhash_str_verify(stored.constData(), password.constData(), quint64(password.size())) == 0;
}

void checkWithoutHash(const QByteArray &password)
{
    initialiseSodium();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    randombytes_buf(salt, sizeof salt);
    // A check derives a key of this length with the costs hashPassword stores.
    unsigned char derived[32];
    hashSlots().acquire();
    const QSemaphoreReleaser slot(hashSlots());
    // The limits must stay those of hashPassword, or the time taken would tell unknown users from
    // known ones. The derived key is dropped.
    if (crypto_pwhash(derived, sizeof derived, password.constData(), quint64(password.size()), salt,
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        raiseStorageError(QStringLiteral("The password could not be checked (not enough memory)"));
}

} // namespace server
