// The key derivation gives the published PBKDF2 vectors and the same bytes as Qt's network
// digestor, which stored model passwords were hashed with.
#include "Utilities/KeyDerivation.h"

#include <gtest/gtest.h>
#include <QtNetwork/QPasswordDigestor>

namespace {

struct Vector
{
    QCryptographicHash::Algorithm algorithm;
    const char* password;
    const char* salt;
    int iterations;
    int length;
    const char* keyHex;
};

TEST(KeyDerivation, GivesThePublishedVectors)
{
    const Vector vectors[] = {
        {QCryptographicHash::Sha1, "password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {QCryptographicHash::Sha1, "password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {QCryptographicHash::Sha1, "password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        {QCryptographicHash::Sha256, "password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.iterations);
        EXPECT_EQ(zv::DeriveKeyPbkdf2(v.algorithm, v.password, v.salt, v.iterations, v.length).toHex(),
                  QByteArray(v.keyHex));
    }
}

TEST(KeyDerivation, MatchesTheNetworkDigestorOverLengthsAndRounds)
{
    // Lengths below, at and over one hash block; passwords longer than the HMAC block are hashed
    // first; an empty salt and an empty password are allowed.
    const QByteArray longPassword(200, 'p');
    const struct
    {
        QByteArray password;
        QByteArray salt;
        int iterations;
        int length;
    } cases[] = {
        {"secret", "0123456789abcdef", 1, 16},     {"secret", "0123456789abcdef", 1000, 32},
        {"geheim", "salt", 3, 33},                 {"geheim", "salt", 7, 100},
        {longPassword, "NaCl", 5, 64},             {"", "salt", 2, 32},
        {"password", "", 2, 32},                   {"\xc3\xa9t\xc3\xa9", "sa1t", 10, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(zv::DeriveKeyPbkdf2(QCryptographicHash::Sha256, c.password, c.salt, c.iterations, c.length),
                  QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, c.password, c.salt,
                                                     c.iterations, c.length));
    }
}

TEST(KeyDerivation, NoKeyWithoutRoundsOrLength)
{
    EXPECT_TRUE(zv::DeriveKeyPbkdf2(QCryptographicHash::Sha256, "a", "b", 0, 32).isEmpty());
    EXPECT_TRUE(zv::DeriveKeyPbkdf2(QCryptographicHash::Sha256, "a", "b", 1, 0).isEmpty());
    EXPECT_TRUE(zv::DeriveKeyPbkdf2(QCryptographicHash::Sha256, "a", "b", -5, 32).isEmpty());
}

}  // namespace
