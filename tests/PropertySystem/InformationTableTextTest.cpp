// The editor of texts with information keywords: the raw text in the line field, the shown text
// with the keywords replaced and the colour of the last unit, and the chosen units taken into the
// field by replacing or appending.

#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "InformationSystem/CInfoEquationItem.h"
#include "PropertySystem/CInfoLineEdit.h"
#include "PropertySystem/CPropertyInformationTableText.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <gtest/gtest.h>

#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QWidget>

#include <memory>

namespace {

constexpr qint64 kInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

// The owner answers the request for the information object, as the application does.
class CInformationOwner : public CSmartObject
{
public:
    CInformationOwner() : CSmartObject(QStringLiteral("App"), QString())
    {
        CDumbObject::ResetWellKnownObjects();
        information = new CAllInformation(QStringLiteral("AllInformation"), QString());
        AddChild(information);
    }
    ~CInformationOwner() override { CDumbObject::ResetWellKnownObjects(); }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kInformationRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CAllInformation* information = nullptr;
};

}  // namespace

TEST(InformationTableText, TheFieldEditsTheRawTextAndTheCellShowsValues)
{
    CInformationOwner owner;
    auto* item = new CInfoEquationItem(QStringLiteral("%1"), QString());
    owner.AddChild(item);
    CInformationUnit* unit = owner.information->AddInformation(QStringLiteral("Count"), 1234, QStringLiteral("Run"), QString());
    ASSERT_NE(unit, nullptr);
    item->SetStringProperty(CInfoEquationItem::kInfoTextItemKey, QStringLiteral("n=[Count]"), CPropertyManager::kSilent);

    CPropertyInformationTableText editor;
    QWidget parent;
    std::unique_ptr<QWidget> widget(editor.CreateEditor(&parent, CInfoEquationItem::kInfoTextItemKey, item, nullptr));
    auto* field = dynamic_cast<CInfoLineEdit*>(widget.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("n=[Count]")) << "the field holds the keywords as written";
    EXPECT_EQ(field->GetEditedObject(), item);
    EXPECT_EQ(field->GetInformation(), owner.information);
    field->setText(QStringLiteral("[Count]/2"));
    EXPECT_EQ(editor.GetEditorValue(field, CInfoEquationItem::kInfoTextItemKey, item).toString(),
              QStringLiteral("[Count]/2"));

    QColor color;
    EXPECT_EQ(CPropertyInformationTableText::GetShownText(item, CInfoEquationItem::kInfoTextItemKey, &color),
              QStringLiteral("n=1234"));
    EXPECT_FALSE(color.isValid()) << "a unit in the default colour gives none";
    unit->SetUIntProperty(CDumbObject::kColorKey, 0xFF00FF00u, CPropertyManager::kSilent);
    CPropertyInformationTableText::GetShownText(item, CInfoEquationItem::kInfoTextItemKey, &color);
    EXPECT_EQ(color, QColor::fromRgba(0xFF00FF00u));
    EXPECT_EQ(CPropertyInformationTableText::GetDisplayText(item, CInfoEquationItem::kInfoTextItemKey),
              QStringLiteral("n=[Count]"));
    const QSize shown = editor.SizeHint(nullptr, item, &parent, CInfoEquationItem::kInfoTextItemKey, QStyleOptionViewItem());
    EXPECT_EQ(shown.height(), parent.fontMetrics().height());
    EXPECT_GE(shown.width(), parent.fontMetrics().horizontalAdvance(QStringLiteral("n=1234")));

    // Chosen units: the first replaces the text, or all are appended.
    field->TakeChosenUnits({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(field->text(), QStringLiteral("[A]"));
    field->SetReplace(false);
    field->TakeChosenUnits({QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(field->text(), QStringLiteral("[A][B][C]"));
    field->TakeChosenUnits({});
    EXPECT_EQ(field->text(), QStringLiteral("[A][B][C]"));
}
