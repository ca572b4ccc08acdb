// Splitting mass-cytometry channel names into element and mass.

#include "CommonParameterSystem/SplitMassChannelName.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char16_t* name;
    const char16_t* element;
    const char16_t* mass;
    const char16_t* massElement;
};

TEST(SplitMassChannelName, ElementMassAndMassFirst)
{
    const SplitCase cases[] = {
        {u"Y89Di", u"Y", u"89", u"89Y"},
        {u"Pt194Di", u"Pt", u"194", u"194Pt"},
        {u"Nd142Di", u"Nd", u"142", u"142Nd"},
        {u"BCKG190Di", u"", u"", u""},
        {u"bckg190Di", u"", u"", u""},
        {u"Time", u"Time", u"", u""},
        {u"89Y", u"", u"89", u"89"},
        {u"", u"", u"", u""},
        // The only digit is the last character: no mass.
        {u"Event1", u"Event", u"", u""},
        // Other characters are skipped on both sides of the first digit.
        {u"Nd-1 4_2Di", u"Nd", u"142", u"142Nd"},
        // Non-ASCII letters and digits count.
        {u"\u00c9l\u0661\u0662x", u"\u00c9l", u"\u0661\u0662", u"\u0661\u0662\u00c9l"},
    };
    for (const SplitCase& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        QString element = QStringLiteral("stale");
        QString mass = QStringLiteral("stale");
        QString massElement = QStringLiteral("stale");
        SplitMassChannelName(name, element, mass, massElement);
        EXPECT_EQ(element, QString::fromUtf16(c.element)) << name.toStdString();
        EXPECT_EQ(mass, QString::fromUtf16(c.mass)) << name.toStdString();
        EXPECT_EQ(massElement, QString::fromUtf16(c.massElement)) << name.toStdString();
    }
}

}  // namespace
