// The value forms an archive makes in memory: byte for byte what the archive's data stream writes
// for the same values, null and empty texts, null variants, extreme numbers included, and no bytes
// at all for a type the stream must write itself.
#include "SmartSystem/StreamValueBytes.h"

#include "SmartSystem/CArchive.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QPointF>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// The stream the archives write with: big endian, their stream version.
QByteArray StreamBytes(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setVersion(CArchive::kStreamVersion);
    write(stream);
    return bytes;
}

std::string Hex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}

TEST(StreamValueBytes, VariantsOfTheGatheredTypesMatchTheStream)
{
    const std::vector<std::pair<const char*, QVariant>> cases = {
        {"true", QVariant(true)},
        {"false", QVariant(false)},
        {"int", QVariant(qint32(-123456789))},
        {"int min", QVariant(std::numeric_limits<qint32>::min())},
        {"uint", QVariant(quint32(0xFEDCBA98u))},
        {"long long", QVariant(qlonglong(-0x0123456789ABCDEFLL))},
        {"unsigned long long", QVariant(qulonglong(0xFEDCBA9876543210ULL))},
        {"double", QVariant(-1.0 / 3.0)},
        {"double negative zero", QVariant(-0.0)},
        {"double infinity", QVariant(std::numeric_limits<double>::infinity())},
        {"double nan", QVariant(std::nan(""))},
        {"text", QVariant(QStringLiteral("Child 12"))},
        {"text beyond latin", QVariant(QString::fromUtf8("\xce\xbc" "m \xe2\x86\x92 \xf0\x9f\x94\xac"))},
        {"empty text", QVariant(QString(""))},
        {"null text", QVariant(QString())},
        {"byte array", QVariant(QByteArray("\x00\x01\xff", 3))},
        {"empty byte array", QVariant(QByteArray(""))},
        {"null byte array", QVariant(QByteArray())},
        // Made from a type alone (as a read of an empty value makes them): the null flag is set.
        {"null variant of text", QVariant(QMetaType(QMetaType::QString))},
        {"null variant of int", QVariant(QMetaType(QMetaType::Int))},
        {"null variant of double", QVariant(QMetaType(QMetaType::Double))},
    };
    for (const auto& [name, value] : cases) {
        std::string gathered("prefix");
        ASSERT_TRUE(zv::archive::AppendVariant(gathered, value)) << name;
        const QByteArray streamed = QByteArray("prefix") + StreamBytes([&](QDataStream& s) { s << value; });
        EXPECT_EQ(Hex(QByteArray::fromStdString(gathered)), Hex(streamed)) << name;
    }
}

TEST(StreamValueBytes, OtherTypesAreLeftToTheStream)
{
    const std::vector<std::pair<const char*, QVariant>> cases = {
        {"invalid", QVariant()},
        {"point", QVariant(QPointF(1, 2))},
        {"list", QVariant(QVariantList{1, QStringLiteral("a")})},
        {"string list", QVariant(QStringList{QStringLiteral("a")})},
        {"float", QVariant(1.5f)},
        {"short", QVariant::fromValue(qint16(3))},
    };
    for (const auto& [name, value] : cases) {
        std::string gathered("x");
        EXPECT_FALSE(zv::archive::AppendVariant(gathered, value)) << name;
        EXPECT_EQ(gathered, "x") << name;
    }
}

TEST(StreamValueBytes, NumbersAndTextsMatchTheStream)
{
    std::string gathered;
    zv::archive::AppendUInt32(gathered, CArchive::kClassDefinitionTag);
    zv::archive::AppendInt32(gathered, -2);
    zv::archive::AppendString(gathered, QStringLiteral("Zone Indices"));
    zv::archive::AppendString(gathered, QString());
    zv::archive::AppendInt16(gathered, qint16(-300));
    zv::archive::AppendInt8(gathered, qint8(-5));
    zv::archive::AppendInt64(gathered, std::numeric_limits<qint64>::min());
    zv::archive::AppendDouble(gathered, 6.02214076e23);
    zv::archive::AppendByteArray(gathered, QByteArray());
    zv::archive::AppendByteArray(gathered, QByteArray("abc"));
    const QByteArray streamed = StreamBytes([](QDataStream& s) {
        s << CArchive::kClassDefinitionTag << qint32(-2) << QStringLiteral("Zone Indices") << QString() << qint16(-300)
          << qint8(-5) << std::numeric_limits<qint64>::min() << 6.02214076e23 << QByteArray() << QByteArray("abc");
    });
    EXPECT_EQ(Hex(QByteArray::fromStdString(gathered)), Hex(streamed));
}

TEST(StreamValueBytes, TextsOfEveryLengthMatchTheStream)
{
    // Units whose two bytes differ and whose high byte is set, in texts of every length from empty
    // to 18 units; literals (static data) and texts built at run time.
    const QString units = QString::fromUtf8("A\xce\xbc\xe2\x86\x92z\xf0\x9f\x94\xac" "0\xc3\xa9~\xe4\xb8\xad!#");
    std::vector<std::pair<QString, QString>> cases;
    for (qsizetype length = 0; length <= units.size(); ++length)
        cases.push_back({QStringLiteral("length %1").arg(length), units.left(length)});
    cases.push_back({QStringLiteral("literal"), QStringLiteral("Cell Type 12")});
    cases.push_back({QStringLiteral("part of a longer text"), QStringView(units).mid(3, 9).toString()});
    for (const auto& [name, text] : cases) {
        std::string gathered("p");
        zv::archive::AppendString(gathered, text);
        ASSERT_TRUE(zv::archive::AppendVariant(gathered, QVariant(text))) << name.toStdString();
        const QByteArray streamed =
            QByteArray("p") + StreamBytes([&](QDataStream& s) { s << text << QVariant(text); });
        EXPECT_EQ(Hex(QByteArray::fromStdString(gathered)), Hex(streamed)) << name.toStdString();
    }
}

}  // namespace
