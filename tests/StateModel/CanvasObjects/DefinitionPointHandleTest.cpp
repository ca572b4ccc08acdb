// The definition-point handle on a plots canvas whose axes show 0 .. 100: placing, dragging
// within the axes and the point's relations, following the point, keys and wheel, the menu, the
// selection message, the release, drawing and its sheet.

#include "CellTypeRegionFixture.h"

#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "StateModel/CanvasObjects/ZV_DragDefinitionPoint.h"
#include "StateModel/Halvex/ZV_Value.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QRegion>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QStatusBar>

using namespace regiontest;
using Handle = CZV_DragDefinitionPoint;

namespace {

struct HandleFixture : RegionFixture
{
    CZV_CellTypeParameter* profile = nullptr;

    explicit HandleFixture(std::vector<analysistest::PointSetup> points = {{40, 30, 3}, {60, 70, 3}})
    {
        profile = analysistest::AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, points);
    }

    CZV_ParameterDefinitionPoint* Point(int i) const
    {
        return dynamic_cast<CZV_ParameterDefinitionPoint*>(profile->GetAllDefinitionPoints()->GetChildAt(i));
    }

    Handle* AddHandle(int i)
    {
        CZV_ParameterDefinitionPoint* point = Point(i);
        auto* handle = new Handle(point, point->GetName(), QString());
        canvas->AddDragWidget(handle, false);
        return handle;
    }

    // The canvas position of a (State, Param) pair.
    QPointF At(double state, double param) const
    {
        const CTransformation* x = canvas->GetXTransform().AcquireTransformation();
        const CTransformation* y = canvas->GetYTransform().AcquireTransformation();
        const QPointF p(x->LinearToScale(state), y->TransformedToScale(param));
        canvas->GetYTransform().ReleaseTransformation();
        canvas->GetXTransform().ReleaseTransformation();
        return p;
    }
    // Axis ends: (maximum linear state, transformed minimum of the intensity axis).
    std::pair<double, double> Ends() const
    {
        const CTransformation* x = canvas->GetXTransform().AcquireTransformation();
        const CTransformation* y = canvas->GetYTransform().AcquireTransformation();
        const std::pair<double, double> ends(x->maxLinear, y->Transform(y->minLinear));
        canvas->GetYTransform().ReleaseTransformation();
        canvas->GetXTransform().ReleaseTransformation();
        return ends;
    }
};

double HandleCurrent(CZV_Value* value)
{
    return value->GetCurrentValue();
}

void ExpectCentredOn(const HandleFixture& f, const Handle* handle, double state, double param)
{
    const QPointF want = f.At(state, param);
    const QPointF centre = handle->GetDisplayedRect().center();
    EXPECT_NEAR(centre.x(), want.x(), 1e-6);
    EXPECT_NEAR(centre.y(), want.y(), 1e-6);
}

QStringList HandleActionTexts(const CDragWidget* widget)
{
    QStringList texts;
    for (const QAction* action : widget->GetContextMenuActions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QAction* ActionNamed(const CDragWidget* widget, const QString& text)
{
    for (QAction* action : widget->GetContextMenuActions())
        if (action->text() == text)
            return action;
    return nullptr;
}

}  // namespace

TEST(DefinitionPointHandle, PlacesItselfOnItsPointWithoutWritingIt)
{
    HandleFixture f;
    CZV_ParameterDefinitionPoint* point = f.Point(0);
    point->GetState()->SetDoubleProperty(CZV_Value::kLastLegalValueKey, -7, CPropertyManager::kSilent);
    Handle* handle = f.AddHandle(0);
    EXPECT_EQ(point->GetHandle(), handle);
    EXPECT_EQ(handle->GetDisplayedRect().size(), QSizeF(30, 30));
    ExpectCentredOn(f, handle, 30, 40);
    EXPECT_EQ(HandleCurrent(point->GetState()), 30);
    EXPECT_EQ(HandleCurrent(point->GetParam()), 40);
    // Placing commits nothing: the last legal value the test planted is still there.
    EXPECT_EQ(point->GetState()->GetDoubleProperty(CZV_Value::kLastLegalValueKey), -7);
    EXPECT_EQ(handle->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
}

TEST(DefinitionPointHandle, DraggedPastTheAxisEndsItStopsAtThem)
{
    HandleFixture f;
    // The axes take only part of the 400 x 300 canvas, so that a handle can be dragged beyond
    // their ends without leaving it.
    for (auto [t, low, high] : {std::tuple{&f.canvas->GetXTransform(), 0.0, 300.0},
                                std::tuple{&f.canvas->GetYTransform(), 200.0, 0.0}}) {
        t->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, low, CPropertyManager::kSilent);
        t->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, high, CPropertyManager::kSilent);
        t->UpdateTransformation();
    }
    Handle* handle = f.AddHandle(0);
    CZV_ParameterDefinitionPoint* point = f.Point(0);
    const auto [maxState, minParam] = f.Ends();
    // Right of the state axis's end and below the intensity axis's start.
    const QPointF beyond = f.At(maxState, minParam) + QPointF(60, 60);
    ASSERT_LT(beyond.x(), f.canvas->width());
    ASSERT_LT(beyond.y(), f.canvas->height());
    handle->MoveTo(beyond - QPointF(15, 15));
    EXPECT_DOUBLE_EQ(HandleCurrent(point->GetState()), maxState);
    EXPECT_DOUBLE_EQ(HandleCurrent(point->GetParam()), minParam);
    ExpectCentredOn(f, handle, maxState, minParam);

    // A position inside the axes writes the point there.
    const QPointF inside = f.At(50, 55);
    handle->MoveTo(inside - QPointF(15, 15));
    EXPECT_NEAR(HandleCurrent(point->GetState()), 50, 1e-9);
    EXPECT_NEAR(HandleCurrent(point->GetParam()), 55, 1e-9);
}

TEST(DefinitionPointHandle, ARefusedValueSpringsBackToTheLastLegalOne)
{
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    CZV_ParameterDefinitionPoint* point = f.Point(0);
    point->GetState()->SetDoubleProperty(CZV_Value::kLastLegalValueKey, 30, CPropertyManager::kSilent);
    point->GetState()->SetBoolProperty(CZV_Value::kCanChangeKey, false, CPropertyManager::kSilent);
    handle->MoveTo(f.At(80, 55) - QPointF(15, 15));
    EXPECT_EQ(HandleCurrent(point->GetState()), 30);
    EXPECT_NEAR(HandleCurrent(point->GetParam()), 55, 1e-9);
    ExpectCentredOn(f, handle, 30, 55);
}

TEST(DefinitionPointHandle, AValueChangedElsewhereMovesTheHandle)
{
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    CZV_ParameterDefinitionPoint* point = f.Point(0);
    point->GetState()->ConstrainValue(60, true);
    ExpectCentredOn(f, handle, 60, 40);
    point->GetParam()->ConstrainValue(60, true);
    ExpectCentredOn(f, handle, 60, 60);
    EXPECT_FALSE(handle->IsMoving());

    // A graph that deletes its handles leaves the point with none.
    delete handle;
    EXPECT_EQ(point->GetHandle(), nullptr);
    point->GetState()->ConstrainValue(65, true);
    EXPECT_EQ(HandleCurrent(point->GetState()), 65);
}

TEST(DefinitionPointHandle, ShiftArrowsAndTheWheelChangeTheLineSpread)
{
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    CZV_ParameterDefinitionPoint* point = f.Point(0);
    CZV_Value* sd = point->GetSD();
    sd->SetDoubleProperty(CZV_Value::kCurrentValueKey, 0.1, CPropertyManager::kSilent);

    // Not selected: the estimated line spread stays estimated.  The spread floors at 0.01; the SD
    // value keeps its own least spread.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(handle->HandleKeyPress(&down));
    EXPECT_DOUBLE_EQ(f.profile->GetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey), 0.01);
    EXPECT_DOUBLE_EQ(HandleCurrent(sd), CZV_Value::kMinimumSpread);
    EXPECT_EQ(f.profile->GetIntProperty(CZV_CellTypeParameter::kVarianceSourceKey), 0);

    handle->SetBoolProperty(CDragWidget::kSelectedKey, true, CPropertyManager::kSilent);
    sd->SetDoubleProperty(CZV_Value::kCurrentValueKey, 0.01, CPropertyManager::kSilent);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_TRUE(handle->HandleKeyPress(&up));
    EXPECT_DOUBLE_EQ(f.profile->GetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey), 0.21);
    EXPECT_EQ(f.profile->GetIntProperty(CZV_CellTypeParameter::kVarianceSourceKey), 2);
    const double sdAfterKeys = HandleCurrent(sd);

    // Plain keys are not the handle's.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_FALSE(handle->HandleKeyPress(&plain));

    struct Case
    {
        double before;
        int delta;
        double after;
    };
    const Case cases[] = {{5.0, 60, 5.0}, {5.0, -240, 4.6}, {0.3, -240, 0.01}, {5.0, 120, 5.2}};
    for (const Case& c : cases) {
        f.profile->SetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey, c.before, CPropertyManager::kSilent);
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(handle, &wheel);
        EXPECT_NEAR(f.profile->GetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey), c.after, 1e-12)
            << c.before << " " << c.delta;
    }
    // The wheel leaves the SD value alone.
    EXPECT_DOUBLE_EQ(HandleCurrent(sd), sdAfterKeys);
}

TEST(DefinitionPointHandle, WithoutAPointKeysAndWheelAreLeftAlone)
{
    HandleFixture f;
    auto* handle = new Handle;
    f.canvas->AddDragWidget(handle, false);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_FALSE(handle->HandleKeyPress(&up));
    EXPECT_EQ(handle->ToolTipText(), QStringLiteral("CDP"));
    handle->BuildMenu(Qt::AltModifier);
    EXPECT_FALSE(HandleActionTexts(handle).contains(QStringLiteral("CDP Branch")));
    handle->HandleMouseRelease(nullptr);
    EXPECT_TRUE(f.model.tree.root->processor.submitted.isEmpty());
}

TEST(DefinitionPointHandle, TheBranchEntryIsEnabledOnlyWhereABranchMayBe)
{
    HandleFixture four({{40, 10}, {45, 30}, {50, 50}, {55, 70}});
    std::vector<Handle*> handles;
    for (int i = 0; i < 4; ++i)
        handles.push_back(four.AddHandle(i));
    for (int i = 0; i < 4; ++i) {
        handles[i]->BuildMenu(Qt::NoModifier);
        QAction* branch = ActionNamed(handles[i], QStringLiteral("CDP Branch"));
        ASSERT_NE(branch, nullptr);
        EXPECT_EQ(branch->isEnabled(), i == 1) << i;
    }
    EXPECT_EQ(HandleActionTexts(handles[0]), (QStringList{"Create Stage to the Left", "Create Stage to the Right", "-",
                                                     "CDP Branch"}));
    handles[1]->BuildMenu(Qt::AltModifier);
    EXPECT_EQ(HandleActionTexts(handles[1]).mid(4),
              (QStringList{"-", "Create Response Surface (Advanced Only)..."}));

    // Toggling the entry makes the point a branch point.
    ActionNamed(handles[1], QStringLiteral("CDP Branch"))->setChecked(true);
    EXPECT_TRUE(four.Point(1)->GetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey));

    HandleFixture three({{40, 10}, {45, 30}, {50, 50}});
    for (int i = 0; i < 3; ++i) {
        Handle* handle = three.AddHandle(i);
        handle->BuildMenu(Qt::NoModifier);
        EXPECT_FALSE(ActionNamed(handle, QStringLiteral("CDP Branch"))->isEnabled()) << i;
    }
}

TEST(DefinitionPointHandle, AReleaseAnalysesOnlyInImmediateMode)
{
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    QStringList& submitted = f.model.tree.root->processor.submitted;
    handle->HandleMouseRelease(nullptr);
    EXPECT_TRUE(submitted.isEmpty());
    f.cellType->SetBoolProperty(CZV_CellType::kImmediateAnalysisModeKey, true, CPropertyManager::kSilent);
    handle->HandleMouseRelease(nullptr);
    EXPECT_EQ(submitted,
              QStringList{"bState = SetAllowSubmitRecursion(0); AnalyzeData(); SetAllowSubmitRecursion(bState);"});
}

TEST(DefinitionPointHandle, SelectionTellsTheTreeWhichPointWasChosen)
{
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    f.graph->messages.clear();
    handle->OnSelectionChanged(false);
    EXPECT_TRUE(f.graph->messages.empty());
    handle->OnSelectionChanged(true);
    ASSERT_EQ(f.graph->messages.size(), 1u);
    EXPECT_EQ(f.graph->messages[0].id, Handle::DEFINITION_POINT_SELECTED);
    EXPECT_EQ(f.graph->messages[0].parameter, -1);
    EXPECT_EQ(f.graph->messages[0].point, f.Point(0));
}

TEST(DefinitionPointHandle, MovedByTheUserItShowsWhereItIs)
{
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    QStatusBar& bar = f.model.tree.statusBar;
    bar.clearMessage();
    handle->MoveTo(f.At(50, 55) - QPointF(15, 15));
    EXPECT_TRUE(bar.currentMessage().isEmpty());
    handle->SetDragging(true);
    handle->MoveTo(f.At(60, 55) - QPointF(15, 15));
    const CTransformation* y = f.canvas->GetYTransform().AcquireTransformation();
    const QString linearY = QString::number(y->ScaleToLinear(f.At(60, 55).y()), 'f', 2);
    f.canvas->GetYTransform().ReleaseTransformation();
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("P0 Moving: x: 60.00\t y: %1\t %y: 55.00").arg(linearY));
}

TEST(DefinitionPointHandle, TheToolTipListsTheValues)
{
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    const QStringList lines = handle->ToolTipText().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("CDP: P0"));
    EXPECT_TRUE(lines.filter(QStringLiteral("\t 30\t ")).size() == 1) << handle->ToolTipText().toStdString();
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST(DefinitionPointHandle, ItsSizeKeepsTheCentreAndItsSheetListsNineKeys)
{
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    handle->SetIntProperty(Handle::kSizeKey, 50, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(handle->GetDisplayedRect().size(), QSizeF(50, 50));
    ExpectCentredOn(f, handle, 30, 40);
    EXPECT_EQ(HandleCurrent(f.Point(0)->GetState()), 30);

    QList<qint32> keys;
    for (const CEditPropertyItem* item : handle->GetPropertyItems())
        keys.append(item->propertyId);
    EXPECT_EQ(keys, (QList<qint32>{Handle::kSizeKey, Handle::kSelectedPenWidthKey, Handle::kUnSelectedPenWidthKey,
                                   Handle::kPenColorKey, Handle::kSelectedFillColorKey, Handle::kBasicFillColorKey,
                                   Handle::kFitOnFillColorKey, Handle::kTransparencyKey,
                                   Handle::kEditDefinitionPointKey}));
}

TEST(DefinitionPointHandle, DrawsAnEllipseACrossAndTipsWhereFitted)
{
    EXPECT_EQ(Handle::FillAlpha(50), 127);
    EXPECT_EQ(Handle::FillAlpha(0), 255);
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    handle->SetIntProperty(Handle::kSizeKey, 80, CPropertyManager::kNotifyAlways);
    handle->SetDoubleProperty(Handle::kTransparencyKey, 0, CPropertyManager::kSilent);
    const auto render = [&] {
        QImage image(handle->GetObjectRect().size().toSize() + QSize(1, 1), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(-handle->GetObjectRect().topLeft());
        handle->DrawObject(&painter);
        return image;
    };
    QImage plain = render();
    // Ellipse fill (white) inside, nothing at the tip places, the cross's black on the middle line.
    EXPECT_EQ(QColor(plain.pixel(30, 30)), QColor(Qt::white));
    EXPECT_EQ(qAlpha(plain.pixel(4, 40)), 0);
    EXPECT_EQ(qAlpha(plain.pixel(40, 4)), 0);
    const auto blackNear = [](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if (QColor(image.pixel(x, y + dy)) == QColor(Qt::black))
                return true;
        return false;
    };
    EXPECT_TRUE(blackNear(plain, 35, 40));

    f.Point(0)->GetState()->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
    QImage stateFitted = render();
    EXPECT_EQ(stateFitted.pixel(8, 40), QColor(0xffff557fu).rgba());
    EXPECT_EQ(qAlpha(stateFitted.pixel(40, 4)), 0);
    f.Point(0)->GetParam()->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(render().pixel(40, 8), QColor(0xffff557fu).rgba());
}

TEST(DefinitionPointHandle, AMoveKeepsItsMaskAndPictureOnlyWhileTheyStayTrue)
{
    HandleFixture f;
    f.canvas->show();
    Handle* handle = f.AddHandle(0);
    QCoreApplication::processEvents();
    const auto shown = [&] {
        QImage image(f.canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        f.canvas->viewport()->render(&image);
        return image;
    };
    shown();
    ASSERT_FALSE(handle->mask().isEmpty());
    // After each move the handle shows what it shows once its mask and picture are made anew:
    // whole pixels (both kept), then a part of one (the shape sits elsewhere in the widget).
    const auto expectAsIfPaintedAnew = [&] {
        const QRegion mask = handle->mask();
        const QImage picture = shown();
        handle->DropPicture();
        handle->UpdateMask();
        EXPECT_EQ(handle->mask(), mask);
        EXPECT_EQ(shown(), picture);
    };
    for (const QPointF step : {QPointF(3, 0), QPointF(0, -2), QPointF(0.5, 0.25), QPointF(-4, 1)}) {
        SCOPED_TRACE(testing::Message() << "step " << step.x() << ", " << step.y());
        handle->MoveTo(handle->GetDisplayedRect().topLeft() + step);
        expectAsIfPaintedAnew();
    }
    // A wider pen, then a move: the mask grows with it.
    const QRegion narrow = handle->mask();
    handle->SetIntProperty(Handle::kUnSelectedPenWidthKey, 9, CPropertyManager::kNotifyAlways);
    handle->MoveTo(handle->GetDisplayedRect().topLeft() + QPointF(3, 0));
    EXPECT_NE(handle->mask(), narrow);
    expectAsIfPaintedAnew();
}

TEST(DefinitionPointHandle, ALoadedHandleIsNeverDeletableByTheUser)
{
    HandleFixture f;
    Handle* handle = f.AddHandle(0);
    handle->SetIntProperty(CDumbObject::kUserDeletableKey, 1, CPropertyManager::kSilent);
    const QByteArray bytes = archivetest::SaveBytes(handle);
    Handle loaded;
    ASSERT_EQ(archivetest::LoadBytes(&loaded, bytes), 0);
    EXPECT_EQ(loaded.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
}
