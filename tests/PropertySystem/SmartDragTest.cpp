// The text of the object drag packet, read back.

#include "PropertySystem/CSmartDrag.h"

#include "SmartSystem/CDumbObject.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>

namespace {

TEST(SmartDrag, PacketsNeedAModeWordAndAPath)
{
    const struct
    {
        const char* text;
        bool valid;
        QStringList fields;
    } cases[] = {
        {"Insert\t/A/b\t/A/c\t", true, {"Insert", "/A/b", "/A/c"}},
        {"Add\t/A/b\t", true, {"Add", "/A/b"}},
        {"AddLink\t\t/A/b\t", true, {"AddLink", "/A/b"}},
        {"Insert\t", false, {"Insert"}},
        {"\t\t\t", false, {}},
        {"", false, {}},
        {"insert\t/A/b\t", false, {"insert", "/A/b"}},
        {"Move\t/A/b\t", false, {"Move", "/A/b"}},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setText(QString::fromLatin1(c.text));
        QStringList fields{QStringLiteral("old")};
        EXPECT_EQ(CSmartDrag::ParseDropText(&data, fields), c.valid) << c.text;
        EXPECT_EQ(fields, c.fields) << c.text;
    }
    // Without text the list is left alone.
    QMimeData none;
    QStringList kept{QStringLiteral("old")};
    EXPECT_FALSE(CSmartDrag::HasDropText(&none));
    EXPECT_FALSE(CSmartDrag::ParseDropText(&none, kept));
    EXPECT_EQ(kept, QStringList{QStringLiteral("old")});
}

TEST(SmartDrag, OnlyDraggableObjectsAreWrittenAndTheDragCarriesItsText)
{
    CDumbObject first(QStringLiteral("First"), QString());
    CDumbObject fixed(QStringLiteral("Fixed"), QString());
    fixed.SetBoolProperty(CDumbObject::kCanBeDraggedOrCopiedKey, false, CPropertyManager::kSilent);
    const QString text = CSmartDrag::BuildText(CSmartDrag::kAdd, {&first, &fixed, nullptr});
    EXPECT_EQ(text, QStringLiteral("Add\t") + CLinkageSystem::BuildObjectPath(&first) + QStringLiteral("\t"));
    // Nothing draggable: the mode word alone, which no receiver takes.
    const QString nothing = CSmartDrag::BuildText(CSmartDrag::kInsert, {&fixed});
    EXPECT_EQ(nothing, QStringLiteral("Insert\t"));
    QMimeData data;
    data.setText(nothing);
    QStringList fields;
    EXPECT_FALSE(CSmartDrag::ParseDropText(&data, fields));

    QObject source;
    CSmartDrag drag(text, &source, QStringLiteral("SmartDrag"));
    EXPECT_EQ(drag.objectName(), QStringLiteral("SmartDrag"));
    EXPECT_EQ(drag.source(), &source);
    EXPECT_EQ(drag.mimeData()->text(), text);
}

}  // namespace
