#include "StateModel/Document/ModelPassword.h"

#include "Utilities/KeyDerivation.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

namespace zv::modeldoc {

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr QChar kSeparator = QLatin1Char('$');
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored count above this is no hash of ours: a crafted document must not make an unlock
// attempt run for minutes.
constexpr int kMaxIterations = 2'000'000;

QByteArray DeriveKey(const QString& typed, const QByteArray& salt, int iterations)
{
    return zv::DeriveKeyPbkdf2(QCryptographicHash::Sha256, typed.toUtf8(), salt, iterations, kKeyBytes);
}

struct ParsedHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool Parse(const QString& stored, ParsedHash& parsed)
{
    const QStringList parts = stored.split(kSeparator);
    if (parts.size() != 4 || parts[0] != kPrefix)
        return false;
    bool ok = false;
    parsed.iterations = parts[1].toInt(&ok);
    if (!ok || parsed.iterations <= 0 || parsed.iterations > kMaxIterations)
        return false;
    const auto decode = [](const QString& text, QByteArray& out) {
        const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            return false;
        out = result.decoded;
        return true;
    };
    return decode(parts[2], parsed.salt) && decode(parts[3], parsed.key) && !parsed.salt.isEmpty()
           && parsed.key.size() == kKeyBytes;
}

// Equal lengths and bytes, in a time that does not depend on where they first differ.
bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

QString HashModelPassword(const QString& typed, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const QByteArray key = DeriveKey(typed, salt, iterations);
    return kPrefix + kSeparator + QString::number(iterations) + kSeparator + QString::fromLatin1(salt.toBase64())
           + kSeparator + QString::fromLatin1(key.toBase64());
}

bool IsModelPasswordHash(const QString& stored)
{
    ParsedHash parsed;
    return Parse(stored, parsed);
}

bool CheckModelPassword(const QString& typed, const QString& stored)
{
    ParsedHash parsed;
    if (!Parse(stored, parsed))
        return typed == stored;
    return SameBytes(DeriveKey(typed, parsed.salt, parsed.iterations), parsed.key);
}

}  // namespace zv::modeldoc
