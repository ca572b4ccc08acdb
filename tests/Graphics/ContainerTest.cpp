// The framed container: its panel and outline, the titles with information keywords, the title
// row that collapses, and rotation kept off.

#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "CanvasTestTree.h"
#include "InformedRoot.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QValidator>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtCore/QMimeData>

#include <memory>

namespace {

QImage Draw(CDragContainer& container)
{
    QImage image(QSize(120, 100), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    container.DrawObject(&painter);
    painter.end();
    return image;
}

}  // namespace

TEST(DragContainer, WhitePanelAndOutlineWidths)
{
    struct Case
    {
        qint32 width;
        QRgb edge;  // at the left edge
        QRgb twoIn;  // two pixels inside it
    };
    const Case cases[] = {
        {-1, 0xffffffffu, 0xffffffffu},
        {0, 0xff000000u, 0xffffffffu},
        {5, 0xff000000u, 0xff000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CDragContainer container;
        container.SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, 100, 80)));
        container.SetIntProperty(CDragContainer::kContainerLineWidthKey, c.width, CPropertyManager::kSilent);
        const QImage image = Draw(container);
        EXPECT_EQ(image.pixel(10, 50), c.edge);
        EXPECT_EQ(image.pixel(12, 50), c.twoIn);
        EXPECT_EQ(image.pixel(60, 50), 0xffffffffu) << "the panel is white";
        EXPECT_EQ(qAlpha(image.pixel(5, 50)), 0);
    }
    const QValidator* validator = CDragContainer().GetPropertyValidator(CDragContainer::kContainerLineWidthKey);
    ASSERT_NE(validator, nullptr);
    for (const auto& [text, state] : {std::pair{"20", QValidator::Acceptable}, std::pair{"-1", QValidator::Acceptable},
                                      std::pair{"21", QValidator::Invalid}}) {
        QString value = QString::fromLatin1(text);
        int pos = 0;
        EXPECT_EQ(validator->validate(value, pos) == QValidator::Acceptable, state == QValidator::Acceptable) << text;
    }
}

TEST(DragContainer, TitlesShowKeywordValuesAndFollowTheInformation)
{
    zvtest::CInformedRoot root;
    root.information->AddInformation(QStringLiteral("Tube"), QStringLiteral("A1"), QStringLiteral("S"), QString());
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    root.AddChild(canvas);
    canvas->resize(400, 300);
    canvas->show();

    auto* container = new CDragContainer(QStringLiteral("Frame"), QString());
    container->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(40, 40, 240, 160)));
    container->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("Tube [Tube]"), CPropertyManager::kSilent);
    container->SetStringProperty(CDragContainer::kCenterTitleKey, QStringLiteral("[Tube]"), CPropertyManager::kSilent);
    container->SetStringProperty(CDragContainer::kRightTitleKey, QStringLiteral("[Tube]"),
                                 CPropertyManager::kNotifyWhenKeyNotifies);
    canvas->AddDragWidget(container, false);
    EXPECT_EQ(container->GetLeftLabel()->text(), QStringLiteral("Tube A1"));
    EXPECT_EQ(container->GetCenterLabel()->text(), QStringLiteral("A1"));
    EXPECT_EQ(container->GetRightLabel()->text(), QStringLiteral("[Tube]"));

    root.information->AddInformation(QStringLiteral("Tube"), QStringLiteral("B7"), QStringLiteral("S"), QString());
    root.information->NotifyInformationChanged();
    EXPECT_EQ(container->GetLeftLabel()->text(), QStringLiteral("Tube B7"));
    EXPECT_EQ(container->GetCenterLabel()->text(), QStringLiteral("B7"));
    EXPECT_EQ(container->GetRightLabel()->text(), QStringLiteral("[Tube]"));

    EXPECT_FALSE(container->GetBoolProperty(CDragWidget::kEnableRotatingKey));
    EXPECT_FALSE(container->GetControlHandle(CControlHandle::kRotationCentre)->visible);
    EXPECT_FALSE(container->GetControlHandle(CControlHandle::kRotationGrip)->visible);

    // Content below the title row; with the title off it starts ControlSize + 4 below the top.
    auto* content = new QWidget(container);
    content->setMinimumHeight(40);
    container->GetVerticalLayout()->addWidget(content, 0);
    container->show();
    content->show();
    QVBoxLayout* layout = container->GetVerticalLayout();
    ASSERT_TRUE(container->GetLeftLabel()->isVisibleTo(container));
    layout->invalidate();
    layout->setGeometry(container->rect());
    const int withTitle = content->y();
    container->SetBoolProperty(CDragContainer::kShowTitleKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    layout->itemAt(0)->layout()->invalidate();
    layout->invalidate();
    layout->activate();
    layout->setGeometry(container->rect());
    EXPECT_EQ(content->y(), container->GetIntProperty(CDragWidget::kControlSizeKey) + 4);
    EXPECT_GT(withTitle, content->y());
    EXPECT_FALSE(container->GetLeftLabel()->isVisibleTo(container));
}

TEST(DragContainer, SaveFlagFollowsTheBoxAndRepaintsSkipReadValues)
{
    CDragContainer container;
    container.OnChangeSaveImageFlag(true);
    EXPECT_TRUE(container.GetBoolProperty(CDragWidget::kFlagForSavingImageKey));
    EXPECT_TRUE(container.GetSaveCheckBox()->isChecked());
    EXPECT_FALSE(container.GetSaveCheckBox()->isVisibleTo(&container));
    container.SetBoolProperty(CDragWidget::kFlagForSavingImageKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_FALSE(container.GetSaveCheckBox()->isChecked());
}

TEST(DragContainer, ReadTitlesFontAndFlagReachTheLabelsAndTheBox)
{
    // A frame written with its titles off, a right title, a title font and the save flag, then
    // read back as a reopened document reads it.
    CDragContainer written(QStringLiteral("Frame"), QString());
    written.SetBoolProperty(CDragContainer::kShowTitleKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    written.SetStringProperty(CDragContainer::kRightTitleKey, QStringLiteral("Right"),
                              CPropertyManager::kNotifyWhenKeyNotifies);
    QFont font(QStringLiteral("Liberation Sans"), 17);
    written.SetFontProperty(CDragContainer::kTitleFontKey, font, CPropertyManager::kNotifyWhenKeyNotifies);
    written.SetBoolProperty(CDragWidget::kFlagForSavingImageKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    QMimeData data;
    written.CreateMimeData(&data);
    std::unique_ptr<CDumbObject> object(written.CreateFromMimeData(&data));
    auto* read = dynamic_cast<CDragContainer*>(object.get());
    ASSERT_NE(read, nullptr);
    ASSERT_FALSE(read->GetBoolProperty(CDragContainer::kShowTitleKey));
    for (QLabel* label : {read->GetLeftLabel(), read->GetCenterLabel(), read->GetRightLabel()}) {
        EXPECT_FALSE(label->isVisibleTo(read));
        EXPECT_EQ(label->font().pointSize(), 17);
    }
    EXPECT_EQ(read->GetRightLabel()->text(), QStringLiteral("Right"));
    EXPECT_TRUE(read->GetSaveCheckBox()->isChecked());
}
