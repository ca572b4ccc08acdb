// How a radial plot comes onto a page and lives there: the report palette's "RADIALPLOT" mode and
// a drag on the page, the rubber band of its own creation, pasting, reading a saved plot without
// a build, and the click in the centre that rebuilds it.

#include "StateModel/Halvex/RadialPlotFixture.h"

#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/CanvasTestTree.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "StateModel/Reports/ReportPalette.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace radialtest;

namespace {

// Plays a slow drag from the press to the end once the rubber band runs.
void DragBandTo(CCanvasWidget* canvas, const QPoint& end, int* shapeKind = nullptr)
{
    QTimer::singleShot(0, [canvas, end, shapeKind] {
        CShapeShifter* shifter = canvas->viewport()->findChild<CShapeShifter*>();
        ASSERT_NE(shifter, nullptr);
        if (shapeKind)
            *shapeKind = shifter->shapeKind;
        zvtest::Move(shifter, end, Qt::LeftButton);
        QTest::qWait(600);
        zvtest::Release(shifter, Qt::LeftButton, Qt::NoModifier, end);
        if (shifter->IsActive())
            QTest::keyClick(shifter, Qt::Key_Escape);
    });
}

QMouseEvent PressAt(CCanvasWidget* canvas, const QPoint& at)
{
    const QPointF local(at);
    return QMouseEvent(QEvent::MouseButtonPress, local, canvas->viewport()->mapToGlobal(local), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
}

CCanvasCreationMode* RadialMode(CCanvasWidget* canvas)
{
    for (CCanvasActionMode* mode : canvas->GetActionModes()) {
        auto* creation = dynamic_cast<CCanvasCreationMode*>(mode);
        if (creation && (creation->objectName().isEmpty() ? creation->text() : creation->objectName()) == QStringLiteral("RADIALPLOT"))
            return creation;
    }
    return nullptr;
}

}  // namespace

TEST(RadialPlotPlacement, TheReportPaletteEndsWithTheRadialPlot)
{
    RadialFixture f;
    const zv::report::PaletteEntry& last = zv::report::kPalette[zv::report::kPaletteEntries - 1];
    EXPECT_STREQ(last.modeName, "RADIALPLOT");
    EXPECT_STREQ(last.className, "CZV_DragRadialPlot");
    EXPECT_STREQ(zv::report::kPalette[13].modeName, "HalvexGraph") << "the advanced entries keep their places";
    EXPECT_STREQ(zv::report::kPalette[15].modeName, "Ostrel'");
    CCanvasCreationMode* mode = RadialMode(f.canvas);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->isEnabled()) << "no right is needed for it";
    EXPECT_EQ(mode->toolTip(), QStringLiteral("Radial map"));
    EXPECT_EQ(mode->statusTip(), QStringLiteral("Insert a radial map object"));
    CDragWidget* prototype = mode->GetPrototype();
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetName(), QStringLiteral("Radial Plot"));
    EXPECT_EQ(prototype->GetChild(Plot::RootSectionName()), nullptr) << "the inert template makes no tree";
    f.report.report->SetAdvancedModesEnabled(true);
    EXPECT_TRUE(mode->isEnabled());
}

TEST(RadialPlotPlacement, ADragOnTheReportPageMakesABuiltPlot)
{
    RadialFixture f;
    f.AddCellType(QStringLiteral("Blasts"), 0, 600, 60.0);
    f.AddCellType(QStringLiteral("Monocytes"), 0, 400, 40.0);
    f.canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, kSilent);
    CCanvasCreationMode* mode = RadialMode(f.canvas);
    ASSERT_NE(mode, nullptr);
    int shapeKind = -1;
    DragBandTo(f.canvas, QPoint(260, 240), &shapeKind);
    QMouseEvent press = PressAt(f.canvas, QPoint(60, 40));
    ASSERT_TRUE(mode->HandleMousePress(&press));
    EXPECT_EQ(shapeKind, CShapeShifter::kRectangle);
    const QList<CDragWidget*> plots = f.canvas->GetDragWidgetsOfClass(QStringLiteral("CZV_DragRadialPlot"));
    ASSERT_EQ(plots.size(), 1);
    auto* plot = dynamic_cast<Plot*>(plots[0]);
    ASSERT_NE(plot, nullptr);
    // The band was 201 x 201 (right - left + 1 both ways); the plot grew about its top-left corner
    // until its frame holds its rings.
    const QRectF displayed = plot->GetDisplayedRect();
    EXPECT_EQ(displayed.topLeft(), QPointF(60, 40));
    EXPECT_GT(displayed.width(), 201.0);
    EXPECT_DOUBLE_EQ(displayed.width(), displayed.height());
    EXPECT_GE(plot->GetObjectRect().width(), 2.0 * plot->OuterRadius()) << "the rings lie inside the frame";
    const QList<Section*> cellTypes = Ring(plot->GetRootSection());
    ASSERT_EQ(cellTypes.size(), 2);
    EXPECT_EQ(cellTypes[0]->Label(), QStringLiteral("Blasts (%60.0)"));
    EXPECT_NEAR(cellTypes[1]->StartPercent(), 60, 1e-9);
    EXPECT_EQ(cellTypes[0]->GetPlot(), static_cast<IRadialPlot*>(plot)) << "a drawn plot is no passive copy";
}

TEST(RadialPlotPlacement, CreationNeedsACanvasAndFollowsTheShape)
{
    Plot alone;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_FALSE(alone.CreateByMouse(&press)) << "no canvas";

    RadialFixture f;
    f.canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, kSilent);
    Plot elliptic;
    elliptic.SetIntProperty(CDragRectangle::kShapeTypeKey, CDragRectangle::kEllipse, kSilent);
    elliptic.SetCanvasWidget(f.canvas);
    int shapeKind = -1;
    DragBandTo(f.canvas, QPoint(150, 130), &shapeKind);
    QMouseEvent drag = PressAt(f.canvas, QPoint(50, 30));
    EXPECT_TRUE(elliptic.CreateByMouse(&drag));
    EXPECT_EQ(shapeKind, CShapeShifter::kEllipse);
    EXPECT_EQ(elliptic.GetDisplayedRect(), QRectF(50, 30, 101, 101));
}

TEST(RadialPlotPlacement, PastingBuildsReadingKeepsTheSavedTreeUntilTheCentreIsClicked)
{
    RadialFixture f;
    CZV_CellType* blasts = f.AddCellType(QStringLiteral("Blasts"), 0, 1000, 100.0);
    Plot* placed = f.Place(true, QRectF(40, 40, 500, 500));
    const QByteArray saved = archivetest::SaveBytes(placed);
    ASSERT_FALSE(saved.isEmpty());
    blasts->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Myeloblasts"), kSilent);

    // Pasted: read outside the page, then added while no archive is open.
    auto* pasted = new Plot;
    ASSERT_EQ(archivetest::LoadBytes(pasted, saved), 0);
    EXPECT_EQ(Ring(pasted->GetRootSection()).value(0)->Label(), QStringLiteral("Blasts (%100.0)"));
    f.canvas->AddDragWidget(pasted, true);
    EXPECT_EQ(Ring(pasted->GetRootSection()).value(0)->Label(), QStringLiteral("Myeloblasts (%100.0)"));

    // Read with a document: added while the archive is open, so it shows what was saved.
    auto* loaded = new Plot;
    ASSERT_EQ(archivetest::LoadBytes(loaded, saved), 0);
    QByteArray buffer;
    CArchive::BeginMemoryArchive(CArchive::kStoring, &buffer);
    f.canvas->AddDragWidget(loaded, true);
    CArchive::EndArchive();
    ASSERT_EQ(Ring(loaded->GetRootSection()).size(), 1);
    EXPECT_EQ(Ring(loaded->GetRootSection()).value(0)->Label(), QStringLiteral("Blasts (%100.0)"));
    EXPECT_EQ(Ring(loaded->GetRootSection()).value(0)->GetPlot(), static_cast<IRadialPlot*>(loaded))
        << "its sections found their plot";

    loaded->MoveTo(QPointF(40, 40));
    loaded->SetSize(500, 500);
    const QPointF centre = loaded->GetObjectRect().center() - QPointF(loaded->geometry().topLeft());
    QMouseEvent click(QEvent::MouseButtonPress, centre, loaded->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    loaded->HandleMousePress(&click);
    EXPECT_FALSE(loaded->IsProportionalMode());
    EXPECT_EQ(Ring(loaded->GetRootSection()).value(0)->Label(), QStringLiteral("Myeloblasts (%100.0)"));
}
