// The version index that every FCS rule compares, and its inverse.

#include "filesystem/FCSVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(FcsVersion, IndexOfVersionTexts)
{
    const struct
    {
        const char* text;
        int index;
    } cases[] = {
        {"FCS1.0", 0},  {"FCS2.0", 1},   {"FCS3.0", 2},     {"FCS3.1", 3},  {"FCS4.0", 4},
        {"3.0", 2},     {"FCS 4.0", 4},  {"  FCS3.1  ", 3}, {"FCS3.1x", 3}, {"FCS\t3.0", 2},
        {"FCS3.2", 5},  {"FCS5.0", 5},   {"FCS2.5", -1},    {"FCS0.9", -1}, {"", -1},
        {"fcs3.0", -1}, {"FCS  3.0", -1}, {"FCS 3.", -1},    {"FCS3", -1},   {"FCS3,0", -1},
        {"FCS3.15", 3}, {"FCS3.9", 5},   {"FCS1.5", -1},    {"0.5", -1},    {"FCSFCS3.0", -1},
        {"FC3.0", -1},  {"FCS.3.0", -1}, {"FCS3..0", -1},   {"FCS\xA03.0", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FCSVersionIndex(QString::fromLatin1(c.text)), c.index) << c.text;
}

TEST(FcsVersion, StringOfIndexAndListOrder)
{
    EXPECT_EQ(FCSVersionList(), QStringList({"1.0", "2.0", "3.0", "3.1", "4.0"}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FCSVersionString(i), FCSVersionList().at(i));
        EXPECT_EQ(FCSVersionIndex(QStringLiteral("FCS") + FCSVersionString(i)), i);
    }
    EXPECT_EQ(FCSVersionString(5), QString());
    EXPECT_EQ(FCSVersionString(-1), QString());
}

}  // namespace
