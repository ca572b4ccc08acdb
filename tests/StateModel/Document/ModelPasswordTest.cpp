// The model author's password as the document keeps it: a salted PBKDF2 hash, checked by
// deriving the key again; values of older documents compared as they were stored.

#include "StateModel/Document/ModelPassword.h"

#include <gtest/gtest.h>

namespace {

using namespace zv::modeldoc;

// A stored value of the hash form with the given parts.
QString Stored(int iterations, const QByteArray& salt, const QByteArray& key)
{
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

}  // namespace

TEST(ModelPassword, HashHoldsNoTypedTextAndUnlocksOnlyWithIt)
{
    const QString typed = QStringLiteral("Séc ret");
    const QString stored = HashModelPassword(typed, 1000);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(typed));
    EXPECT_TRUE(IsModelPasswordHash(stored));
    EXPECT_NE(HashModelPassword(typed, 1000), stored) << "every hash has its own salt";

    struct Case
    {
        const char* attempt;
        bool unlocks;
    };
    const Case cases[] = {{"Séc ret", true}, {"séc ret", false}, {"Séc ret ", false}, {"", false}, {"Séc", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckModelPassword(QString::fromUtf8(c.attempt), stored), c.unlocks) << c.attempt;

    // The empty password is a password like any other.
    const QString empty = HashModelPassword(QString(), 1000);
    EXPECT_TRUE(CheckModelPassword(QString(), empty));
    EXPECT_FALSE(CheckModelPassword(QStringLiteral(" "), empty));
}

TEST(ModelPassword, KeyIsStandardPbkdf2Sha256)
{
    // The published test vector: "password", salt "salt", one iteration, 32 bytes.
    const QByteArray key =
        QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    const QString stored = Stored(1, QByteArrayLiteral("salt"), key);
    EXPECT_TRUE(IsModelPasswordHash(stored));
    EXPECT_TRUE(CheckModelPassword(QStringLiteral("password"), stored));
    EXPECT_FALSE(CheckModelPassword(QStringLiteral("Password"), stored));
}

TEST(ModelPassword, ValuesOfOlderDocumentsAreComparedAsStored)
{
    const QByteArray key(32, 'k');
    struct Case
    {
        const char* what;
        QString stored;
    };
    const Case cases[] = {
        {"a password as older documents kept it", QStringLiteral("Author1")},
        {"the empty value", QString()},
        {"another prefix", Stored(1, "salt", key).replace(QStringLiteral("sha256"), QStringLiteral("md5"))},
        {"no iteration count", Stored(1, "salt", key).replace(QStringLiteral("$1$"), QStringLiteral("$x$"))},
        {"an iteration count no hash of ours has", Stored(50'000'000, "salt", key)},
        {"a key of the wrong length", Stored(1, "salt", QByteArray(16, 'k'))},
        {"no salt", Stored(1, QByteArray(), key)},
        {"a part too many", Stored(1, "salt", key) + QStringLiteral("$x")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsModelPasswordHash(c.stored)) << c.what;
        EXPECT_TRUE(CheckModelPassword(c.stored, c.stored)) << c.what;
        EXPECT_FALSE(CheckModelPassword(c.stored + QStringLiteral("!"), c.stored)) << c.what;
    }
    EXPECT_FALSE(CheckModelPassword(QStringLiteral("author1"), QStringLiteral("Author1")));
}
