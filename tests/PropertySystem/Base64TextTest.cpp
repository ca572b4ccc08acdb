#include "SmartSystem/Base64Text.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace {

TEST(Base64Text, Encoding)
{
    EXPECT_EQ(EncodeBase64Text(QByteArray()), QString());
    EXPECT_EQ(EncodeBase64Text("abc"), QStringLiteral("YWJj"));
    EXPECT_EQ(EncodeBase64Text("a"), QStringLiteral("YQ=="));
    EXPECT_EQ(EncodeBase64Text("ab"), QStringLiteral("YWI="));
    EXPECT_EQ(EncodeBase64Text(QByteArray("\xfb\xff", 2)), QStringLiteral("+/8="));

    // A line break follows the group of every positive multiple of 57 input bytes.
    QByteArray bytes;
    for (int i = 0; i < 61; ++i)
        bytes += char(i * 7);
    const QString text = EncodeBase64Text(bytes);
    ASSERT_EQ(text.size(), 80 + 2 + 4);
    EXPECT_EQ(text.mid(80, 2), QStringLiteral("\r\n"));
    EXPECT_EQ(text.left(80), QString::fromLatin1(bytes.left(60).toBase64()));
    EXPECT_EQ(DecodeBase64Text(text), bytes);

    QByteArray longer(57 * 3 + 3, 'x');
    const QStringList lines = EncodeBase64Text(longer).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].size(), 80);
    EXPECT_EQ(lines[1].size(), 76);
    EXPECT_EQ(lines[2].size(), 76);
    EXPECT_EQ(lines[3].size(), 0);
}

TEST(Base64Text, DecodingIsForgiving)
{
    EXPECT_EQ(DecodeBase64Text(QString()), QByteArray());
    EXPECT_EQ(DecodeBase64Text(QStringLiteral(" \r\n\u00e9\u4e2d!")), QByteArray()) << "no alphabet character";
    EXPECT_EQ(DecodeBase64Text(QStringLiteral("Y W\r\nJ\tj")), QByteArray("abc"));
    EXPECT_EQ(DecodeBase64Text(QStringLiteral("YQ==")), QByteArray("a"));
    EXPECT_EQ(DecodeBase64Text(QStringLiteral("YWI=")), QByteArray("ab"));
    // Missing characters of a short last group count as "A".
    EXPECT_EQ(DecodeBase64Text(QStringLiteral("YQ")), QByteArray("a\0\0", 3));
    EXPECT_EQ(DecodeBase64Text(QStringLiteral("+/8=")), QByteArray("\xfb\xff", 2));
}

}  // namespace
