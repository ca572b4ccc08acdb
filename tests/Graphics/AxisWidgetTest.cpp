// The axis object: a new axis, its reactions to property changes and the messages its owner gets,
// the property sheet and its rows, the label menu and hover, drawing by itself or by its parent,
// scale adoption from transforms, copies and documents of older versions.

#include "Graphics/DragObjects/CAxisWidget.h"

#include "Transforms/CSmartTransform.h"
#include "PropertySystem/CEditPropertiesDialog.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CMessageRecorder.h"
#include "support/PreferencesFixture.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <functional>
#include <memory>

namespace {

using Axis = CAxisWidget;
constexpr auto kAnnounce = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr auto kLoaded = CPropertyManager::kNotifyLoaded;
constexpr QRgb kPen = 0xffc00000u;

// A parent widget that counts its paints, as a graph that draws its axes would.
class CCountingParent : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A horizontal or vertical axis in a shown parent, its messages going to a recorder.
struct AxisOnParent
{
    explicit AxisOnParent(qint32 orientation = Axis::kHorizontal)
    {
        parent.resize(400, 300);
        axis = new CAxisWidget(orientation, &parent, orientation == Axis::kHorizontal ? "X-Axis Area" : "Y-Axis Area",
                               QString());
        owner.SetOwner(axis);
        if (orientation == Axis::kHorizontal)
            axis->setGeometry(50, 220, 300, axis->height());
        else
            axis->setGeometry(10, 20, axis->width(), 200);
        axis->SetUIntProperty(Axis::kAxisPenColorKey, kPen, CPropertyManager::kSilent);
        axis->SetIntProperty(Axis::kAxisPenWeightKey, 1, CPropertyManager::kSilent);
        axis->SetStringProperty(Axis::kAxisLabelKey, QStringLiteral("FL1-H"), CPropertyManager::kSilent);
        parent.show();
        QCoreApplication::processEvents();
    }
    ~AxisOnParent() { delete axis; }

    // Paints what is on screen: the parent draws the axis when it is asked to, the axis itself
    // otherwise.  The label box is known after this.
    QImage Paint()
    {
        QImage image(parent.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (axis->GetBoolProperty(Axis::kAxisDrawingByParentKey)) {
            axis->DrawAxis(&painter);
        } else {
            painter.translate(axis->pos());
            axis->DrawAxis(&painter);
        }
        return image;
    }
    QList<qint64> MessageIds() const
    {
        QList<qint64> ids;
        for (const RecordedMessage& m : owner.messages)
            ids << m.id;
        return ids;
    }
    QList<RecordedMessage> MessagesOf(qint64 id) const
    {
        QList<RecordedMessage> found;
        for (const RecordedMessage& m : owner.messages)
            if (m.id == id)
                found << m;
        return found;
    }
    int Paints()
    {
        QCoreApplication::processEvents();
        return parent.paints;
    }

    CMessageRecorder owner;
    CCountingParent parent;
    CAxisWidget* axis = nullptr;
};

QList<qint32> SheetKeys(const CPropertyManager& object)
{
    QList<qint32> keys;
    for (const CEditPropertyItem* item : object.GetPropertyItems())
        keys << (item->kind == CEditPropertyItem::HeadingRow ? 0 : item->propertyId);
    return keys;
}

// A mouse event handed straight to the widget, positions in its own coordinates.
void Send(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapTo(widget->window(), local)),
                      QPointF(widget->mapToGlobal(local)), button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Presses inside the widget and answers the pop-up menu it runs with the entry of the given text
// (none closes it).  Answers the menu's entries; none when no menu ran.
QStringList PressAndChoose(CScriptedPromptGuard& prompts, QWidget* widget, QPoint local, const QString& choice)
{
    prompts->ClearPrompts();
    prompts->ClearAnswers();
    if (!choice.isEmpty())
        prompts->Expect(CScriptedPromptService::Answer::Choice(choice));
    Send(widget, QEvent::MouseButtonPress, local, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (prompts->Prompts().isEmpty())
        return {};
    EXPECT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().first().kind, CScriptedPromptService::Kind::Menu);
    return prompts->Prompts().first().items;
}

}  // namespace

TEST(AxisWidget, NewAxisIsAHyperLogAxisOverZeroToTenThousand)
{
    AxisOnParent f;
    const Axis& axis = *f.axis;
    EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisMinScaleKey), 0.0);
    EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisLowScaleKey), 0.0);
    EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisHighScaleKey), 10000.0);
    EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisMaxScaleKey), 10000.0);
    EXPECT_EQ(axis.GetIntProperty(Axis::kAxisTypeKey), 2);
    EXPECT_EQ(axis.Painter.Transform()->GetIntProperty(CSmartTransform::kTransformTypeKey), 2);
    EXPECT_EQ(axis.Painter.Transform()->GetDoubleProperty(CSmartTransform::kTransformBCoefKey), 100.0);
    QStringList labels;
    for (const CAxisTick* tick : axis.Painter.Ticks())
        if (tick->hasLabel)
            labels << tick->labelText + tick->exponentText;
    EXPECT_EQ(labels, (QStringList{"0", "102", "103", "104"})) << "0, then 10 raised to 2, 3 and 4";

    EXPECT_GT(axis.MeasureAxisExtent(), 10);
    EXPECT_EQ(axis.height(), axis.MeasureAxisExtent()) << "the depth fits label, numbers and ticks";
    EXPECT_EQ(axis.StoredVersion(), -1);

    EXPECT_EQ(SheetKeys(axis),
              (QList<qint32>{0, Axis::kAxisScalingModeKey, Axis::kAxisMaxScaleKey, Axis::kAxisMinScaleKey, 0,
                             Axis::kAxisLowScaleKey, Axis::kAxisHighScaleKey, 0, Axis::kAxisNumMajorTicsKey,
                             Axis::kAxisNumMinorTicsKey, 0, Axis::kShowAxisTicsKey, Axis::kShowAxisNumbersKey,
                             Axis::kShowAxisLabelKey, Axis::kAxisPenWeightKey, Axis::kAxisPenColorKey,
                             Axis::kAxisNumberFontKey, Axis::kAxisNumberColorKey, Axis::kAxisLabelFontKey,
                             Axis::kAxisLabelColorKey}));
    EXPECT_EQ(axis.FindPropertyItem(Axis::kAxisMaxScaleKey)->lockState, CEditPropertyItem::Locked);
    EXPECT_EQ(axis.FindPropertyItem(Axis::kAxisMinScaleKey)->lockState, CEditPropertyItem::Locked);
    EXPECT_EQ(axis.GetPropertyItems().first()->headerText, QStringLiteral(" Scaling "));
    const CPropertyRegisterItem* low = CPropertyManager::FindPropertyDescriptor(Axis::kAxisLowScaleKey);
    EXPECT_EQ(low->alias, QStringLiteral("Axis Low"));
    EXPECT_EQ(low->prompt, QStringLiteral("Low scaling range. Editable if in FIXED_SCALE mode."));
    EXPECT_EQ(axis.GetFontProperty(Axis::kAxisLabelFontKey).bold(), true);
    EXPECT_EQ(axis.GetFontProperty(Axis::kAxisLabelFontKey).pointSize(), 10);
    EXPECT_EQ(axis.GetFontProperty(Axis::kAxisNumberFontKey).pointSize(), 8);

    CAxisWidget vertical(Axis::kVertical, nullptr, QStringLiteral("Y-Axis Area"), QString());
    EXPECT_EQ(vertical.width(), vertical.MeasureAxisExtent()) << "a vertical axis fixes its width";
}

TEST(AxisWidget, PropertyChangesTellTheOwnerWhatItNeedsAndRepaint)
{
    struct Case
    {
        const char* name;
        std::function<void(CAxisWidget&)> change;
        QList<qint64> messages;
        qint32 parameter;  // of the first message
        bool repaints;
    };
    const auto set = [](qint32 key, double value, quint32 mode) {
        return [=](CAxisWidget& a) { a.SetDoubleProperty(key, value, mode); };
    };
    const auto setBool = [](qint32 key, bool value) {
        return [=](CAxisWidget& a) { a.SetBoolProperty(key, value, kAnnounce); };
    };
    const Case cases[] = {
        {"low scale", set(Axis::kAxisLowScaleKey, 100, kAnnounce), {Axis::SCALING_CHANGED}, 1, true},
        {"high scale", set(Axis::kAxisHighScaleKey, 5000, kAnnounce), {Axis::SCALING_CHANGED}, 1, true},
        {"low scale read from a document", set(Axis::kAxisLowScaleKey, 100, kLoaded), {}, 0, false},
        {"scaling mode", [](CAxisWidget& a) { a.SetIntProperty(Axis::kAxisScalingModeKey, 2, kAnnounce); },
         {Axis::SCALING_CHANGED}, 2, true},
        {"numbers hidden", setBool(Axis::kShowAxisNumbersKey, false), {Axis::EXTENT_CHANGED}, -1, true},
        {"axis hidden", setBool(Axis::kAxisHiddenKey, true), {Axis::EXTENT_CHANGED}, -1, true},
        {"pen colour", [](CAxisWidget& a) { a.SetUIntProperty(Axis::kAxisPenColorKey, 0xff00ff00u, kAnnounce); },
         {}, 0, true},
        {"pen colour read from a document",
         [](CAxisWidget& a) { a.SetUIntProperty(Axis::kAxisPenColorKey, 0xff00ff00u, kLoaded); }, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AxisOnParent f;
        f.Paints();
        f.owner.messages.clear();
        const int paintsBefore = f.Paints();
        const int extentBefore = f.axis->height();
        f.axis->Painter.Ticks().first()->labelText = QStringLiteral("kept");
        c.change(*f.axis);
        EXPECT_EQ(f.MessageIds(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(f.owner.messages.first().parameter, c.parameter);
        }
        EXPECT_EQ(f.Paints() > paintsBefore, c.repaints) << "the parent draws the axis: it is the one repainted";
        if (c.messages == QList<qint64>{Axis::EXTENT_CHANGED}) {
            EXPECT_LT(f.axis->height(), extentBefore);
        }
        if (!c.repaints) {
            EXPECT_EQ(f.axis->Painter.Ticks().first()->labelText, QStringLiteral("kept")) << "no reaction at all";
        }
    }
}

TEST(AxisWidget, HiddenAxisTakesNoDepthAndDrawsNothing)
{
    AxisOnParent f;
    f.axis->SetBoolProperty(Axis::kAxisHiddenKey, true, kAnnounce);
    EXPECT_EQ(f.axis->MeasureAxisExtent(), 0);
    EXPECT_EQ(f.axis->height(), 0);
    const QImage image = f.Paint();
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(image.pixel(x, 220), 0xffffffffu) << x;
}

TEST(AxisWidget, UnchangedScaleInputsKeepTheTickList)
{
    AxisOnParent f;
    Axis& axis = *f.axis;
    axis.Painter.Ticks().first()->labelText = QStringLiteral("kept");
    for (int i = 0; i < 3; ++i)
        axis.ApplyAxisProperties(true);
    axis.SetUIntProperty(Axis::kAxisNumberColorKey, 0xff0000ffu, kAnnounce);
    axis.SetDoubleProperty(Axis::kAxisHighScaleKey, 10000, kAnnounce);  // the value it has
    EXPECT_EQ(axis.Painter.Ticks().first()->labelText, QStringLiteral("kept"));

    axis.SetIntProperty(Axis::kAxisTypeKey, 0, kAnnounce);
    ASSERT_FALSE(axis.Painter.Ticks().isEmpty());
    EXPECT_NE(axis.Painter.Ticks().first()->labelText, QStringLiteral("kept")) << "a new input rebuilds";
    const qsizetype linearTicks = axis.Painter.Ticks().size();
    axis.SetIntProperty(Axis::kAxisNumMinorTicsKey, 10, kAnnounce);
    EXPECT_GT(axis.Painter.Ticks().size(), linearTicks);

    axis.SetIntProperty(Axis::kAxisTypeKey, 9, kAnnounce);
    EXPECT_TRUE(axis.Painter.Ticks().isEmpty()) << "an unknown type draws no axis";
}

TEST(AxisWidget, TheScaleRowsOfAnOpenSheetAreEditableOnlyInFixedScale)
{
    CScriptedPromptGuard prompts;
    AxisOnParent f;
    ASSERT_EQ(f.axis->GetIntProperty(Axis::kAxisScalingModeKey), Axis::kScaleToAllPlots);
    ASSERT_EQ(f.axis->EditProperties(false, nullptr), -1);
    auto* dialog = dynamic_cast<CEditPropertiesDialog*>(f.axis->FindOpenEditor(PROPERTY_EDITOR, 0));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsShowReset());
    auto* sheet = dialog->findChild<CSmartPropertyListTable*>();
    ASSERT_NE(sheet, nullptr);
    const auto enabled = [sheet](qint32 key) {
        CSmartTableItem* cell = sheet->FindValueCell(key);
        return cell && cell->flags().testFlag(Qt::ItemIsEnabled);
    };
    EXPECT_FALSE(enabled(Axis::kAxisLowScaleKey));
    EXPECT_FALSE(enabled(Axis::kAxisHighScaleKey));
    EXPECT_TRUE(enabled(Axis::kAxisNumMajorTicsKey));

    f.axis->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kFixedScale, kAnnounce);
    EXPECT_TRUE(enabled(Axis::kAxisLowScaleKey));
    EXPECT_TRUE(enabled(Axis::kAxisHighScaleKey));
    f.axis->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kScaleToFirstPlot, kAnnounce);
    EXPECT_FALSE(enabled(Axis::kAxisLowScaleKey));
    dialog->OnOK();
}

TEST(AxisWidget, TheExtendedEditorSwapsTheTypeAndModeRows)
{
    CAxisWidget axis(Axis::kHorizontal, nullptr, QStringLiteral("X-Axis Area"), QString());
    const auto index = [&axis](qint32 key) { return axis.IndexOfPropertyItem(key); };

    axis.SetBoolProperty(Axis::kAxisExtendedEditorKey, false, kAnnounce);
    EXPECT_EQ(axis.FindPropertyItem(Axis::kAxisScalingModeKey), nullptr) << "no Mode row";
    axis.SetBoolProperty(Axis::kAxisExtendedEditorKey, true, kAnnounce);
    ASSERT_NE(axis.FindPropertyItem(Axis::kAxisScalingModeKey), nullptr);
    EXPECT_EQ(index(Axis::kAxisScalingModeKey) + 1, index(Axis::kAxisMinScaleKey)) << "inserted before Axis Min";
    EXPECT_EQ(axis.FindPropertyItem(Axis::kAxisScalingModeKey)->lockState, CEditPropertyItem::Unlocked);

    // A graph that lists the type row gets the transformation button in its place, and back.
    axis.AddProperty(Axis::kAxisTypeKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    const qsizetype typeRow = index(Axis::kAxisTypeKey);
    axis.SetExtendedEditor(true);
    EXPECT_EQ(index(Axis::kAxisTypeKey), -1);
    EXPECT_EQ(index(Axis::kAxisEditTransformationKey), typeRow);
    axis.SetExtendedEditor(false);
    EXPECT_EQ(index(Axis::kAxisEditTransformationKey), -1);
    EXPECT_EQ(index(Axis::kAxisTypeKey), typeRow - 1) << "in place, one row up for the Mode row taken out";
    EXPECT_EQ(index(Axis::kAxisScalingModeKey), -1);
}

TEST(AxisWidget, TheTransformationButtonAsksTheOwnerToEditTheMeasurementsTransform)
{
    AxisOnParent f;  // the first axis of a run sets the keys' editors up
    const CPropertyRegisterItem* descriptor =
        CPropertyManager::FindPropertyDescriptor(Axis::kAxisEditTransformationKey);
    ASSERT_NE(descriptor, nullptr);
    auto* button = dynamic_cast<CPropertyActionEditor*>(const_cast<CPropertyRegisterItem*>(descriptor)->GetEditor());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonText, QStringLiteral("Edit Transformation..."));
    EXPECT_TRUE(button->m_bCallHandlers) << "the click reaches the axis's own handler";

    f.axis->SetIntProperty(Axis::kAxisParameterKey, 3, kAnnounce);
    // The button takes the type row's place in a sheet that lists it.
    f.axis->AddProperty(Axis::kAxisTypeKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    f.axis->SetExtendedEditor(true);
    CSmartPropertyListTable sheet(f.axis);
    sheet.show();
    CSmartTableItem* cell = sheet.FindValueCell(Axis::kAxisEditTransformationKey);
    ASSERT_NE(cell, nullptr);
    f.owner.messages.clear();
    cell->OnActionButtonClicked();
    ASSERT_EQ(f.MessageIds(), QList<qint64>{Axis::EDIT_TRANSFORMATION});
    EXPECT_EQ(f.owner.messages.first().parameter, 3);
    f.axis->ActionButtonClicked(QStringLiteral("edittransformation"));
    EXPECT_EQ(f.owner.messages.size(), 1) << "the text is compared case-sensitively";
}

TEST(AxisWidget, TheLabelMenuPicksTheMeasurementShownOnTheAxis)
{
    CScriptedPromptGuard prompts;
    AxisOnParent f(Axis::kVertical);
    Axis& axis = *f.axis;
    axis.ParameterNames = QStringList{"FSC-A", "SSC-A", "FL1-H"};
    axis.SetIntProperty(Axis::kAxisParameterKey, 0, kAnnounce);
    EXPECT_EQ(axis.GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("FSC-A")) << "the label follows";
    f.Paint();
    const QRect box = axis.Painter.LabelBox();
    ASSERT_FALSE(box.isEmpty());
    // The parent draws the axis: the label box is in the parent's coordinates.
    const QPoint inside = box.center() - axis.pos();
    f.owner.messages.clear();
    CTestLogSink log;

    EXPECT_EQ(PressAndChoose(prompts, &axis, inside, QStringLiteral("FL1-H")), (QStringList{"FSC-A", "SSC-A", "FL1-H"}));
    EXPECT_EQ(prompts->Prompts().first().parent, &axis) << "the menu belongs to the axis";
    EXPECT_EQ(axis.GetIntProperty(Axis::kAxisParameterKey), 2);
    EXPECT_EQ(axis.GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("FL1-H"));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Axis parameter changed to: FL1-H"))) << log.Texts().join('\n').toStdString();
    ASSERT_EQ(f.MessagesOf(Axis::Y_PARAMETER_CHOSEN).size(), 1);
    EXPECT_EQ(f.MessagesOf(Axis::Y_PARAMETER_CHOSEN).first().parameter, 2);
    EXPECT_TRUE(f.MessagesOf(Axis::X_PARAMETER_CHOSEN).isEmpty());

    // Closed without a choice: nothing changes, nothing is sent.
    f.owner.messages.clear();
    EXPECT_EQ(PressAndChoose(prompts, &axis, inside, QString()).size(), 3);
    EXPECT_EQ(axis.GetIntProperty(Axis::kAxisParameterKey), 2);
    EXPECT_TRUE(f.owner.messages.isEmpty());

    // With the transform entry: it comes first and asks for the measurement's transform.
    axis.TransformMenuEnabled = true;
    EXPECT_EQ(PressAndChoose(prompts, &axis, inside, QStringLiteral("Transformations...")),
              (QStringList{"Transformations...", "FSC-A", "SSC-A", "FL1-H"}));
    ASSERT_EQ(f.MessageIds(), QList<qint64>{Axis::EDIT_TRANSFORMATION});
    EXPECT_EQ(f.owner.messages.first().parameter, 2);

    // A name that went away while the menu was open changes nothing.
    EXPECT_FALSE(axis.ChooseLabelMenuEntry(QStringLiteral("CD45")));
    EXPECT_EQ(axis.GetIntProperty(Axis::kAxisParameterKey), 2);
}

TEST(AxisWidget, TheLabelMenuOpensOnlyOnTheLabelOfAnAxisThatOffersEntries)
{
    struct Case
    {
        const char* name;
        QStringList names;
        bool transformEntry;
        bool menuEnabled;
        qint32 parameter;
        bool onLabel;
    };
    const QStringList names{"FSC-A", "SSC-A"};
    const Case cases[] = {
        {"a press beside the label", names, false, true, 0, false},
        {"no names and no transform entry", {}, false, true, 0, true},
        {"no measurement shown", names, false, true, -1, true},
        {"label menu switched off", names, false, false, 0, true},
    };
    CScriptedPromptGuard prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AxisOnParent f;
        f.axis->ParameterNames = c.names;
        f.axis->TransformMenuEnabled = c.transformEntry;
        f.axis->LabelMenuEnabled = c.menuEnabled;
        f.axis->SetIntProperty(Axis::kAxisParameterKey, c.parameter, kAnnounce);
        f.Paint();
        const QPoint point = c.onLabel ? f.axis->Painter.LabelBox().center() - f.axis->pos() : QPoint(2, 2);
        EXPECT_TRUE(PressAndChoose(prompts, f.axis, point, QStringLiteral("SSC-A")).isEmpty()) << "no menu";
        EXPECT_EQ(f.axis->GetIntProperty(Axis::kAxisParameterKey), c.parameter);
    }
}

TEST(AxisWidget, TheParentDrawsTheAxisAtTheWidgetsPlaceAndHoverTakesItsCoordinates)
{
    AxisOnParent f;  // at (50, 220), 300 wide, drawn by the parent
    Axis& axis = *f.axis;
    const QImage drawn = f.Paint();
    EXPECT_EQ(drawn.pixel(200, 220), kPen) << "the line along the widget's top edge, in the parent";
    EXPECT_EQ(drawn.pixel(200, 0), 0xffffffffu);

    const QImage own = axis.grab().toImage();
    bool ownPen = false;
    for (int x = 0; x < own.width(); ++x)
        ownPen = ownPen || own.pixel(x, 0) == kPen;
    EXPECT_FALSE(ownPen) << "the widget paints nothing of its own";

    const QRect box = axis.Painter.LabelBox();
    const auto framed = [&box](const QImage& image) {
        int marked = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            marked += image.pixel(x, box.top()) != 0xffffffffu;
        return marked > box.width() / 2;
    };
    EXPECT_FALSE(framed(drawn));
    const QPoint onLabel = box.center() - axis.pos();
    Send(&axis, QEvent::MouseMove, onLabel);
    EXPECT_TRUE(axis.IsHovered());
    EXPECT_TRUE(framed(f.Paint())) << "a frame around the label says it opens a menu";
    Send(&axis, QEvent::MouseMove, QPoint(2, 2));
    EXPECT_FALSE(axis.IsHovered());
    Send(&axis, QEvent::MouseMove, onLabel);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&axis, &leave);
    EXPECT_FALSE(axis.IsHovered());

    // Drawing itself, the axis lies in its own coordinates and the widget shows it.
    axis.SetBoolProperty(Axis::kAxisDrawingByParentKey, false, CPropertyManager::kNotifyAlways);
    const QImage self = axis.grab().toImage();
    EXPECT_EQ(self.pixel(150, 0), kPen);
}

TEST(AxisWidget, AFixedScaleStaysPutWhileTheDataScaleIsAdoptedAgainAndAgain)
{
    CSmartTransform transform;
    transform.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0, CPropertyManager::kSilent);
    transform.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144, CPropertyManager::kSilent);
    transform.SetDoubleProperty(CSmartTransform::kQuantSlopeKey, 2, CPropertyManager::kSilent);
    transform.SetDoubleProperty(CSmartTransform::kQuantIntKey, 10, CPropertyManager::kSilent);
    struct Case
    {
        const char* name;
        qint32 mode;
        double low, high;
    };
    const Case cases[] = {
        {"fixed scale keeps the user's range", Axis::kFixedScale, 100, 5000},
        {"scaled to the plots takes the data's range", Axis::kScaleToAllPlots, 10, 524298},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAxisWidget axis(Axis::kHorizontal, nullptr, QStringLiteral("X-Axis Area"), QString());
        axis.SetIntProperty(Axis::kAxisScalingModeKey, c.mode, CPropertyManager::kSilent);
        axis.SetDoubleProperty(Axis::kAxisLowScaleKey, 100, CPropertyManager::kSilent);
        axis.SetDoubleProperty(Axis::kAxisHighScaleKey, 5000, CPropertyManager::kSilent);
        for (int i = 0; i < 3; ++i)
            axis.AdoptTransformScale(&transform);
        EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisLowScaleKey), c.low);
        EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisHighScaleKey), c.high);
        EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisMinScaleKey), 10.0);
        EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisMaxScaleKey), 524298.0);
        EXPECT_EQ(axis.StoredVersion(), 2);

        axis.SetScaleRange(-50, 800);
        EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisLowScaleKey), -50.0);
        EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisHighScaleKey), 800.0);
        const bool fixed = c.mode == Axis::kFixedScale;
        EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisMinScaleKey), fixed ? 10.0 : -50.0);
        EXPECT_EQ(axis.GetDoubleProperty(Axis::kAxisMaxScaleKey), fixed ? 524298.0 : 800.0);
    }
}

TEST(AxisWidget, AZoomedAxisAdoptsANewFullRangeAndTellsTheOwner)
{
    AxisOnParent f;
    Axis& axis = *f.axis;
    CSmartTransform transform;
    transform.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144, CPropertyManager::kSilent);
    transform.SetDoubleProperty(CSmartTransform::kQuantSlopeKey, 1, CPropertyManager::kSilent);
    transform.SetDoubleProperty(CSmartTransform::kQuantIntKey, 0, CPropertyManager::kSilent);
    CSmartTransform* own = axis.Painter.Transform();

    f.owner.messages.clear();
    axis.AdoptTransformRange(&transform);
    EXPECT_EQ(own->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 10000.0) << "not zoomed: nothing";
    EXPECT_TRUE(f.owner.messages.isEmpty());

    axis.SetIntProperty(Axis::kAxisScalingModeKey, Axis::kScaleToFirstPlot, CPropertyManager::kSilent);
    axis.SetDoubleProperty(Axis::kAxisLowScaleKey, 100, kAnnounce);  // zoomed in
    ASSERT_TRUE(own->GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    f.owner.messages.clear();
    axis.AdoptTransformRange(&transform);
    EXPECT_EQ(own->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 262144.0);
    EXPECT_FALSE(own->GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    EXPECT_EQ(axis.GetIntProperty(Axis::kAxisScalingModeKey), Axis::kScaleToAllPlots);
    ASSERT_EQ(f.MessageIds(), QList<qint64>{Axis::SCALING_CHANGED}) << "the owner rescales";
    EXPECT_EQ(f.owner.messages.first().parameter, Axis::kScaleToAllPlots);
}

TEST(AxisWidget, ACopyTakesTheNamesTicksAndSettings)
{
    AxisOnParent from;
    from.axis->ParameterNames = QStringList{"FSC-A", "CD4"};
    from.axis->SetIntProperty(Axis::kAxisTypeKey, 0, kAnnounce);
    from.axis->SetBoolProperty(Axis::kShowAxisLabelKey, false, kAnnounce);
    AxisOnParent to;
    to.owner.messages.clear();
    to.axis->CopyFrom(from.axis);
    EXPECT_EQ(to.axis->ParameterNames, from.axis->ParameterNames);
    EXPECT_EQ(to.axis->GetIntProperty(Axis::kAxisTypeKey), 0);
    EXPECT_EQ(to.axis->Painter.Ticks().size(), from.axis->Painter.Ticks().size());
    EXPECT_FALSE(to.axis->Painter.showLabel);
    EXPECT_EQ(to.axis->height(), from.axis->height()) << "the copy measures its depth anew";
    EXPECT_EQ(to.MessageIds(), QList<qint64>{Axis::EXTENT_CHANGED});
}

namespace {

// An axis as an older release stored it.
class COldAxis : public CAxisWidget
{
public:
    explicit COldAxis(quint16 version) : m_version(version) {}
    quint16 GetClassVersion() const override { return m_version; }

private:
    quint16 m_version;
};

}  // namespace

TEST(AxisWidget, DocumentsOfOlderVersionsReadAsTheyMeant)
{
    struct Case
    {
        const char* name;
        quint16 version;
        double low;
        qint32 type;
    };
    const Case cases[] = {
        {"version 0 shows the full range", 0, 5, 4},
        {"version 1 reads a type beyond VLog as VLog", 1, 300, 4},
        {"the current version reads as stored", 2, 300, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COldAxis old(c.version);
        old.SetDoubleProperty(Axis::kAxisMinScaleKey, 5, CPropertyManager::kSilent);
        old.SetDoubleProperty(Axis::kAxisLowScaleKey, 300, CPropertyManager::kSilent);
        old.SetDoubleProperty(Axis::kAxisHighScaleKey, 900, CPropertyManager::kSilent);
        old.SetDoubleProperty(Axis::kAxisMaxScaleKey, 1000, CPropertyManager::kSilent);
        old.SetIntProperty(Axis::kAxisTypeKey, 7, CPropertyManager::kSilent);
        const QByteArray bytes = archivetest::SaveBytes(&old);
        ASSERT_FALSE(bytes.isEmpty());
        CAxisWidget read;
        ASSERT_EQ(archivetest::LoadBytes(&read, bytes), 0);
        EXPECT_EQ(read.StoredVersion(), c.version);
        EXPECT_EQ(read.GetDoubleProperty(Axis::kAxisLowScaleKey), c.low);
        EXPECT_EQ(read.GetIntProperty(Axis::kAxisTypeKey), c.type);
        EXPECT_EQ(read.Painter.Ticks().isEmpty(), c.type > 4) << "the ticks are built for what was read";
    }
}

TEST(AxisWidget, AWriteLeavesTheAxisAloneAndAReadMeasuresWhatItRead)
{
    AxisOnParent f;
    f.owner.messages.clear();
    const int extent = f.axis->height();
    const QByteArray bytes = archivetest::SaveBytes(f.axis);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(f.MessageIds(), QList<qint64>{}) << "a write tells the owner nothing";
    EXPECT_EQ(f.axis->height(), extent);

    // A document whose axis shows no numbers takes less depth once read.
    CAxisWidget stored(Axis::kHorizontal, nullptr, QStringLiteral("X-Axis Area"), QString());
    stored.SetStringProperty(Axis::kAxisLabelKey, QStringLiteral("FL1-H"), CPropertyManager::kSilent);
    stored.SetBoolProperty(Axis::kShowAxisNumbersKey, false, CPropertyManager::kSilent);
    ASSERT_EQ(archivetest::LoadBytes(f.axis, archivetest::SaveBytes(&stored)), 0);
    EXPECT_TRUE(f.MessageIds().contains(Axis::EXTENT_CHANGED));
    EXPECT_LT(f.axis->height(), extent);
    EXPECT_EQ(f.axis->height(), f.axis->MeasureAxisExtent());
}

TEST(AxisWidget, AnAttachedAxisOffersItsDrawingSettingsAsPreferences)
{
    const std::initializer_list<qint32> keys = {
        Axis::kAxisNumMajorTicsKey, Axis::kAxisPenWeightKey,  Axis::kAxisPenColorKey,   Axis::kAxisNumberFontKey,
        Axis::kAxisNumberColorKey,  Axis::kAxisLabelFontKey,  Axis::kAxisLabelColorKey, Axis::kShowAxisTicsKey,
        Axis::kShowAxisNumbersKey,  Axis::kShowAxisLabelKey};
    preftest::CPreferencesFixture prefs{keys};
    auto* axis = new CAxisWidget(Axis::kHorizontal, nullptr, QStringLiteral("X-Axis Area"), QString());
    prefs.root->AddChild(axis);

    CConfigurationSection* graphics = prefs.Section(QStringLiteral("Graphics"));
    ASSERT_NE(graphics, nullptr);
    auto* axes = dynamic_cast<CConfigurationSection*>(graphics->GetChild(QStringLiteral("Axes")));
    ASSERT_NE(axes, nullptr);
    QList<qint32> shown;
    for (const CEditPropertyItem* item : axes->GetPropertyItems())
        shown << item->propertyId;
    EXPECT_EQ(shown, QList<qint32>(keys));
    EXPECT_EQ(axes->FindPropertyItem(Axis::kAxisPenWeightKey)->name, QStringLiteral("Pen Weight"));
    EXPECT_EQ(axes->FindPropertyItem(Axis::kAxisPenWeightKey)->prompt,
              QStringLiteral("Enter the pen weight in pixels for the axes."));
    EXPECT_EQ(axes->FindPropertyItem(Axis::kAxisLabelColorKey)->name, QStringLiteral("Label Color"));

    axes->SetUIntProperty(Axis::kAxisPenColorKey, 0xff336699u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(axis->GetUIntProperty(Axis::kAxisPenColorKey), 0xff336699u) << "the preference reaches the axis";
}

TEST(AxisWidget, ADoubleClickOpensThePropertiesOfAnEditableAxis)
{
    CScriptedPromptGuard prompts;
    AxisOnParent f;
    f.axis->SetBoolProperty(CDumbObject::kEditEnableKey, false, CPropertyManager::kSilent);
    Send(f.axis, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton);
    EXPECT_TRUE(prompts->Prompts().isEmpty());

    f.axis->SetBoolProperty(CDumbObject::kEditEnableKey, true, CPropertyManager::kSilent);
    Send(f.axis, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().first().kind, CScriptedPromptService::Kind::Dialog);
    EXPECT_EQ(prompts->Prompts().first().widgetClass, QStringLiteral("CEditPropertiesDialog"));
}
