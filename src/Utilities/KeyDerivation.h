#pragma once
// PBKDF2 (RFC 8018): a key of `length` bytes derived from a password and a salt by `iterations`
// rounds of HMAC over the hash.  It gives the same bytes as Qt's network module's digestor,
// without linking that module into the programs that run no network.

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>

namespace zv {

// Empty for a non-positive number of iterations or length.
QByteArray DeriveKeyPbkdf2(QCryptographicHash::Algorithm algorithm, const QByteArray& password,
                           const QByteArray& salt, int iterations, int length);

}  // namespace zv
