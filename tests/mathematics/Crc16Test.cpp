#include "mathematics/CNRPlus.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <random>
#include <vector>

namespace {

const QByteArray kCheck("123456789");

quint16 Crc(const QByteArray& bytes, quint16 crc, int initMode, int reverseMode)
{
    return CNRPlus::Crc16Update(crc, bytes.constData(), bytes.size(), initMode, reverseMode);
}

}  // namespace

TEST(Crc16, CatalogueCheckValuesForEachMode)
{
    struct Case
    {
        quint16 crc;
        int initMode;
        int reverseMode;
        quint16 expected;
        const char* catalogue;
    };
    const Case cases[] = {
        {0x0000, -1, -1, 0x2189, "KERMIT: reflected, register from crc"},
        {0x0000, -1, 0, 0x31C3, "XMODEM: not reflected, register from crc"},
        {0x1234, 0, -1, 0x2189, "initMode 0 ignores crc and starts from 0x0000"},
        {0x1234, 0, 0, 0x31C3, "initMode 0, not reflected"},
        {0x0000, 255, 0, 0x29B1, "IBM-3740: initMode 255 starts from 0xFFFF"},
        {0x0000, 255, -1, 0x906E ^ 0xFFFF, "X-25 without its final inversion"},
        {0xFFFF, -1, 0, 0x29B1, "register 0xFFFF passed as crc"},
        {0x0000, 0x1FF, 0, 0x29B1, "only the low byte of initMode counts while bit 15 is clear"},
        {0x0000, 0x8000, 0, 0x31C3, "bit 15 set: register from crc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Crc(kCheck, c.crc, c.initMode, c.reverseMode), c.expected) << c.catalogue;
}

TEST(Crc16, ChainingOverAnySplitEqualsOneCall)
{
    for (int split = 0; split <= kCheck.size(); ++split) {
        const quint16 first = Crc(kCheck.left(split), 0, -1, -1);
        EXPECT_EQ(Crc(kCheck.mid(split), first, -1, -1), 0x2189) << "split at " << split;
    }
}

TEST(Crc16, EmptyOrNegativeLengthReturnsCrcUnchanged)
{
    for (int reverseMode : {-1, 0}) {
        for (int initMode : {-1, 0, 255}) {
            EXPECT_EQ(CNRPlus::Crc16Update(0xABCD, kCheck.constData(), 0, initMode, reverseMode), 0xABCD);
            EXPECT_EQ(CNRPlus::Crc16Update(0xABCD, kCheck.constData(), -5, initMode, reverseMode), 0xABCD);
        }
    }
    EXPECT_EQ(CNRPlus::Crc16OfString(0x1357, QString(), -1, -1), 0x1357);
}

TEST(Crc16, StringsAreHashedAsUtf8)
{
    EXPECT_EQ(CNRPlus::Crc16OfString(0, QStringLiteral("123456789"), -1, -1), 0x2189);
    const QByteArray eAcute("\xC3\xA9");
    EXPECT_EQ(CNRPlus::Crc16OfString(0, QString::fromUtf8("\u00e9"), -1, -1), Crc(eAcute, 0, -1, -1));
    // A log line chain: each line continues from the previous line's value.
    const int first = CNRPlus::Crc16OfString(0, QStringLiteral("first line\t"), -1, -1);
    EXPECT_EQ(CNRPlus::Crc16OfString(quint16(first), QStringLiteral("second"), -1, -1),
              CNRPlus::Crc16OfString(0, QStringLiteral("first line\tsecond"), -1, -1));
    // A lone surrogate cannot be encoded and is hashed as "?".
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    EXPECT_EQ(CNRPlus::Crc16OfString(0, lone, -1, -1), CNRPlus::Crc16OfString(0, QStringLiteral("a?b"), -1, -1));
}

TEST(Crc16, FastPathMatchesByteAtATimeDefinition)
{
    std::mt19937 gen(20240611);
    std::vector<unsigned char> data(4096 + 16);
    for (auto& b : data)
        b = static_cast<unsigned char>(gen());
    const int lengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 4096};
    for (int reverseMode : {-1, 0, 3}) {
        for (int initMode : {-1, 0, 0x5A, 255}) {
            for (int offset = 0; offset < 8; ++offset) {
                for (int length : lengths) {
                    const quint16 crc = static_cast<quint16>(gen());
                    EXPECT_EQ(CNRPlus::Crc16Update(crc, data.data() + offset, length, initMode, reverseMode),
                              zv::Crc16UpdateByteAtATime(crc, data.data() + offset, length, initMode, reverseMode))
                        << "init " << initMode << " reverse " << reverseMode << " offset " << offset << " length "
                        << length;
                }
            }
        }
    }
}
