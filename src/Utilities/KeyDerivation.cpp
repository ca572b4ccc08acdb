#include "Utilities/KeyDerivation.h"

#include <QtCore/QMessageAuthenticationCode>

namespace zv {

QByteArray DeriveKeyPbkdf2(QCryptographicHash::Algorithm algorithm, const QByteArray& password,
                           const QByteArray& salt, int iterations, int length)
{
    if (iterations <= 0 || length <= 0)
        return {};
    QMessageAuthenticationCode mac(algorithm, password);
    QByteArray key;
    key.reserve(length);
    // Block i of the key is U1 ^ U2 ^ ... ^ Uc with U1 = HMAC(salt || INT(i)), Uj = HMAC(Uj-1).
    for (quint32 block = 1; key.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, sizeof index);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int round = 1; round < iterations; ++round) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype i = 0; i < t.size(); ++i)
                t[i] = char(t[i] ^ u[i]);
        }
        key.append(t.left(length - key.size()));
    }
    return key;
}

}  // namespace zv
