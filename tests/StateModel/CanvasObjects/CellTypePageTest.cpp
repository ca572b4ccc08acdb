// The cell-type page: its arithmetic, its build (and adoption of stored objects), the tool
// palette and the two modes of its own, the main window's cell-type tabs, the page's reactions
// and the expert-analysis graphics.

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasTemplates.h"
#include "Graphics/Canvas/CScrollableFrame.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/CanvasTestTree.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "StateModel/CanvasObjects/CToggleCTAnimationMode.h"
#include "StateModel/CanvasObjects/ZV_CellTypePage.h"
#include "StateModel/CanvasObjects/ZV_CellTypePageGeometry.h"
#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "WidgetComponents/CSplitter.h"
#include "WidgetComponents/CTabWidget.h"
#include "support/ArchiveRoundTrip.h"
#include "support/StandInEditors.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using CT = CZV_CellType;
using EP = CZV_CellTypeParameter;
using zv::ctpage::BivariateCandidate;

constexpr qint64 kPageMainWindowRequest = modeltest::kApplicationBase + 6;

// The main window as the page layer sees it: the cell-type tabs, the start page, the report page.
struct StandInWindow
{
    QWidget window;
    CTabWidget* tabs = new CTabWidget(&window, QStringLiteral("CTTabWidget"), QString());
    QWidget* start = new QWidget(&window);
    QWidget* report = new QWidget(&window);
    StandInWindow()
    {
        tabs->setObjectName(QStringLiteral("CTTabWidget"));
        start->setObjectName(QStringLiteral("StartPage"));
        report->setObjectName(QStringLiteral("ReportPage"));
        tabs->SetBoolProperty(CTabWidget::kColorPanesKey, false, CPropertyManager::kSilent);
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts.append(tabs->tabText(i));
        return texts;
    }
};

struct CellTypePageFixture
{
    analysistest::AnalysisFixture model{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")}};
    StandInWindow main;

    CellTypePageFixture() { model.tree.root->answers.insert(kPageMainWindowRequest, modeltest::AddressOf(&main.window)); }

    CT* Add(const QString& name)
    {
        CT* cellType = model.AddCellType(name, 0);
        cellType->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
        return cellType;
    }
    QStringList& Delayed() { return model.tree.root->processor.delayed; }
};

CCanvasWidget* CanvasOf(CT* cellType)
{
    return dynamic_cast<CCanvasWidget*>(cellType->GetPageCanvas());
}

QWidget* CellTypePageOf(CT* cellType)
{
    return cellType->GetPageWidget();
}

QStringList ModeNames(const CCanvasWidget* canvas)
{
    QStringList names;
    for (const CCanvasActionMode* mode : canvas->GetActionModes())
        names.append(mode->objectName());
    return names;
}

int ButtonCount(const CCanvasWidget* canvas)
{
    int buttons = 0;
    for (const CCanvasActionMode* mode : canvas->GetActionModes())
        buttons += canvas->FindModeButton(mode) != nullptr;
    return buttons;
}

// --- Arithmetic -------------------------------------------------------------------------------------

TEST(CellTypePageGeometry, FixedObjectsFollowThePageEnd)
{
    const zv::ctpage::PageLayout layout = zv::ctpage::LayoutForPageBottom(1000);
    EXPECT_EQ(layout.designBox, QRect(20, 50, 400, 610));
    EXPECT_EQ(layout.stageTable, QRect(20, 635, 400, 300));
    EXPECT_EQ(layout.versionLabel, QRect(20, 20, 400, 30));
    EXPECT_EQ(layout.titleLabel, QRect(420, 20, 400, 30));
    // The height is truncated, not rounded.
    EXPECT_EQ(zv::ctpage::LayoutForPageBottom(1000.9).designBox.height(), 610);
}

TEST(CellTypePageGeometry, OldVersionLabelPlaceToleratesOnlyRoundingNoise)
{
    struct Case
    {
        QPointF at;
        bool old;
    };
    for (const Case& c : {Case{{20, 20}, true}, Case{{20.0000000000001, 20}, true}, Case{{20, 19.9999999999999}, true},
                          Case{{21, 20}, false}, Case{{20, 20.001}, false}, Case{{0, 20}, false}})
        EXPECT_EQ(zv::ctpage::IsOldVersionLabelPlace(c.at), c.old) << c.at.x() << ", " << c.at.y();
}

TEST(CellTypePageGeometry, InchesTruncateToPixels)
{
    EXPECT_EQ(zv::ctpage::InchesToPixels(9, 6, 96, 96), QSize(864, 576));
    EXPECT_EQ(zv::ctpage::InchesToPixels(3, 3, 101, 99), QSize(303, 297));
    EXPECT_EQ(zv::ctpage::InchesToPixels(9, 4, 95, 97), QSize(855, 388));
}

TEST(CellTypePageGeometry, BivariatePairsRankByProductOfScores)
{
    const QVector<BivariateCandidate> candidates = {{QStringLiteral("A"), 4, 20}, {QStringLiteral("B"), 4, 12},
                                                    {QStringLiteral("C"), 4, 30}};
    QStringList names;
    for (const zv::ctpage::BivariatePair& pair : zv::ctpage::RankBivariatePairs(candidates))
        names.append(pair.Name(candidates));
    EXPECT_EQ(names, (QStringList{QStringLiteral("A vs C"), QStringLiteral("B vs C"), QStringLiteral("A vs B")}));

    // Below 10, a Constant or no type joins no pair.
    const QVector<BivariateCandidate> weak = {{QStringLiteral("A"), 4, 20}, {QStringLiteral("D"), 4, 9.99},
                                              {QStringLiteral("E"), 1, 50}, {QStringLiteral("F"), 0, 50},
                                              {QStringLiteral("C"), 2, 10}};
    const QVector<zv::ctpage::BivariatePair> pairs = zv::ctpage::RankBivariatePairs(weak);
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs.front().Name(weak), QStringLiteral("A vs C"));
}

// --- The page -----------------------------------------------------------------------------------------

TEST(CellTypePage, BuildsOnePageWithItsFixedObjects)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    cellType->BuildPage();
    CCanvasWidget* canvas = CanvasOf(cellType);
    ASSERT_NE(canvas, nullptr);
    const CZV_CellTypePageParts* parts = CZV_CellTypePage::PartsOf(*cellType);
    ASSERT_NE(parts, nullptr);
    const qsizetype objects = canvas->GetDragWidgetCollection()->GetChildCount();
    cellType->BuildPage();
    EXPECT_EQ(cellType->findChildren<CZV_CellTypePageParts*>().size(), 1);
    EXPECT_EQ(CanvasOf(cellType), canvas);
    EXPECT_EQ(canvas->GetDragWidgetCollection()->GetChildCount(), objects);

    ASSERT_TRUE(parts->mainSplitter && parts->propertySplitter);
    EXPECT_EQ(parts->mainSplitter->objectName(), QStringLiteral("Blasts_Main Splitter"));
    EXPECT_EQ(parts->propertySplitter->objectName(), QStringLiteral("Blasts_PropEditors"));
    if (!parts->mainSplitter->PartitionsLoaded()) {
        EXPECT_EQ(parts->mainSplitter->GetFractions(), (QList<double>{0.2, 0.8}));
    }
    if (!parts->propertySplitter->PartitionsLoaded()) {
        EXPECT_EQ(parts->propertySplitter->GetFractions(), (QList<double>{0.5, 0.5}));
    }
    ASSERT_NE(parts->cellTypeSheet, nullptr);
    EXPECT_EQ(parts->cellTypeSheet->GetColumnTitle(0), QStringLiteral("Cell Type Properties"));

    EXPECT_EQ(canvas->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Cell Type"));
    EXPECT_FALSE(canvas->GetBoolProperty(CCanvasWidget::kFlagForPrintingCanvasKey));
    CDrawPageBackground* background = canvas->GetBackgroundDrawing();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Cell Type Page"));
    const QRect page = background->GetPageRect();
    const zv::ctpage::PageLayout places = zv::ctpage::LayoutForPageBottom(page.y() + page.height());

    const auto rectOf = [&](const char* name) {
        CDragWidget* object = canvas->FindDragWidgetByName(QString::fromLatin1(name));
        EXPECT_NE(object, nullptr) << name;
        if (object) {
            EXPECT_EQ(object->GetIntProperty(CDumbObject::kUserDeletableKey), 0) << name;
        }
        return object ? object->GetDisplayedRect().toRect() : QRect();
    };
    EXPECT_EQ(rectOf("Drag Cell Type"), places.designBox);
    EXPECT_EQ(rectOf("Drag All Zones"), places.stageTable);
    EXPECT_EQ(rectOf("Version Label"), QRect(20, 20, 400, 30));
    EXPECT_EQ(rectOf("Protocol Label"), QRect(420, 20, 400, 30));
    auto* version = dynamic_cast<CDragLabel*>(canvas->FindDragWidgetByName(QStringLiteral("Version Label")));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetUIntProperty(CDragRectangle::kFillColorKey), 0xffffffffu);
    EXPECT_EQ(version->GetStringProperty(CDragLabel::kLabelTextKey),
              cellType->GetModelDocument()->GetApplicationVersionText());
    EXPECT_EQ(canvas->FindDragWidgetByName(QStringLiteral("Drag All Zones"))->GetStringProperty(CDumbObject::kUserNameKey),
              QStringLiteral("Stage Table"));
}

TEST(CellTypePage, ProfileSheetIsKeptForTheShownProfileAndReplacedForAnother)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    EP* first = analysistest::AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 4, {{20, 0}, {80, 100}});
    EP* second = analysistest::AnalysisFixture::AddProfile(cellType, QStringLiteral("FL2"), 4, {{20, 0}, {80, 100}});
    cellType->BuildPage();
    const CZV_CellTypePageParts* parts = CZV_CellTypePage::PartsOf(*cellType);
    ASSERT_NE(parts, nullptr);
    cellType->ShowParameterProperties(first);
    const QPointer<CSmartPropertyListTable> sheet = parts->profileSheet;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetObject(), first);
    EXPECT_EQ(sheet->GetColumnTitle(0), QStringLiteral("FL1"));
    cellType->ShowParameterProperties(first);
    EXPECT_EQ(parts->profileSheet, sheet);
    EXPECT_EQ(parts->sheetArea->count(), 1);

    cellType->ShowParameterProperties(second);
    QCoreApplication::processEvents();
    EXPECT_EQ(parts->sheetArea->count(), 1);
    ASSERT_NE(parts->profileSheet, nullptr);
    EXPECT_EQ(parts->profileSheet->GetObject(), second);
    EXPECT_FALSE(first->GetBoolProperty(EP::kParameterSelectedKey));
    EXPECT_TRUE(second->GetBoolProperty(EP::kParameterSelectedKey));
}

TEST(CellTypePage, TitleFollowsProtocolNameAndUserName)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    cellType->BuildPage();
    CDragWidget* title = CanvasOf(cellType)->FindDragWidgetByName(QStringLiteral("Protocol Label"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("Blasts"));
    f.model.document->SetStringProperty(CZV_CellTypeMap::kProtocolNameKey, QStringLiteral("Panel 4"),
                                        CPropertyManager::kNotifyAlways);
    EXPECT_EQ(title->GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("Panel 4 - Blasts"));
    cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Blast cells"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(title->GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("Panel 4 - Blast cells"));
}

TEST(CellTypePage, EditingRightsReachCanvasModesAndPanel)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    cellType->BuildPage();
    const CZV_CellTypePageParts* parts = CZV_CellTypePage::PartsOf(*cellType);
    cellType->SetEditingEnabled(false);
    EXPECT_FALSE(parts->canvas->isEnabled());
    EXPECT_FALSE(parts->editorPanel->isEnabled());
    for (const CCanvasActionMode* mode : parts->canvas->GetActionModes())
        EXPECT_FALSE(mode->isEnabled()) << mode->objectName().toStdString();
    cellType->SetEditingEnabled(true);
    EXPECT_TRUE(parts->canvas->isEnabled());
    EXPECT_TRUE(parts->editorPanel->isEnabled());
    EXPECT_TRUE(parts->canvas->FindActionMode(QStringLiteral("Selector"))->isEnabled());
}

TEST(CellTypePage, SavedAndReadCellTypeKeepsOnePageAndTheUsersObjects)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    cellType->SetBoolProperty(CT::kShowEditorsKey, true, CPropertyManager::kSilent);
    cellType->BuildPage();
    CCanvasWidget* canvas = CanvasOf(cellType);
    auto* note = new CDragLabel(nullptr, QStringLiteral("User Note"), QString());
    canvas->AddDragWidget(note, true);
    note->MoveTo(QPointF(500, 300));
    // The version label stands where a new page puts it.
    canvas->FindDragWidgetByName(QStringLiteral("Version Label"))->MoveTo(QPointF(20, 20));
    CZV_CellTypePage::PartsOf(*cellType)->editorPanel->ShowTool(CShrinkWidgetTool::kShrink);

    CT* copy = f.Add(QStringLiteral("Copy"));
    copy->BuildPage();
    ASSERT_EQ(archivetest::RoundTrip(cellType, copy, CArchive::kBinary), 0);
    // The panel's state was recorded when storing.
    EXPECT_FALSE(cellType->GetBoolProperty(CT::kShowEditorsKey));
    CCanvasWidget* read = CanvasOf(copy);
    ASSERT_NE(read, nullptr);
    for (const char* name : {"Drag Cell Type", "Drag All Zones", "Version Label", "Protocol Label", "User Note"}) {
        int count = 0;
        for (CDumbObject* child : read->GetDragWidgetCollection()->GetChildren())
            count += child->GetName() == QLatin1String(name);
        EXPECT_EQ(count, 1) << name;
    }
    // A page of this version comes back as it was laid out; one of an older version had its
    // version label where the title now stands, and that label moves away.
    CDragWidget* version = read->FindDragWidgetByName(QStringLiteral("Version Label"));
    EXPECT_EQ(version->GetDisplayedRect().topLeft(), QPointF(20, 20));
    CZV_CellTypePageLayer::Get()->RestoreAfterReading(*copy, true);
    EXPECT_EQ(version->GetDisplayedRect().topLeft(), QPointF(820, 20));
    EXPECT_TRUE(CZV_CellTypePage::PartsOf(*copy)->editorPanel->IsShrunk());
    EXPECT_EQ(CellTypePageOf(copy)->findChildren<CScrollableFrame*>().size(), 1);
}

// --- Palette and modes ------------------------------------------------------------------------------

TEST(CellTypePalette, TwentyTwoModesTwentyOneButtonsAfterEveryBuild)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    cellType->BuildPage();
    CCanvasWidget* canvas = CanvasOf(cellType);
    const QStringList expected = {
        "Selector", "ZoomIn",     "ResetZoom",      "Text",     "Line",       "Arrow",      "Rectangle",
        "Ellipse",  "Graph1P",    "Graph2P",        "ParamGraph", "GraphOverlay", "Drag Info Table", "Legend",
        "CTLegend", "StageTable", "ModelGraph",     "HalvexGraph", "Model Design", "TeachingAnimation", "Animate",
        "ParamSelection"};
    for (int build = 0; build < 2; ++build) {
        if (build == 1)
            cellType->BuildCreationPalette(canvas);
        EXPECT_EQ(ModeNames(canvas), expected) << "build " << build;
        EXPECT_EQ(ButtonCount(canvas), 21) << "build " << build;
        EXPECT_EQ(canvas->FindModeButton(canvas->FindActionMode(QStringLiteral("Model Design"))), nullptr);
        // One template per creation tool that has its class.
        int creation = 0;
        for (const CCanvasActionMode* mode : canvas->GetActionModes())
            creation += dynamic_cast<const CCanvasCreationMode*>(mode) != nullptr;
        EXPECT_EQ(canvas->GetAllCanvasTemplates()->GetChildCount(), creation) << "build " << build;
    }
    struct Tip
    {
        const char* mode;
        const char* tool;
        const char* status;
    };
    for (const Tip& tip : {Tip{"Text", "Label", "Create a label"}, Tip{"Arrow", "Arrow", "Create an arrow"},
                           Tip{"Graph1P", "1P histogram", "Create a single parameter histogram"},
                           Tip{"Drag Info Table", "Table", "Create an information table."},
                           Tip{"Animate", "Animate progression", "Turn the progression animation on or off."},
                           Tip{"ParamSelection", "Choose measurement", "Choose a measurement to display and analyze"},
                           Tip{"HalvexGraph", "Halvex", "Create a Halvex graph"}}) {
        const CCanvasActionMode* mode = canvas->FindActionMode(QString::fromLatin1(tip.mode));
        ASSERT_NE(mode, nullptr) << tip.mode;
        EXPECT_EQ(mode->toolTip(), QString::fromLatin1(tip.tool)) << tip.mode;
        EXPECT_EQ(mode->statusTip(), QString::fromLatin1(tip.status)) << tip.mode;
    }
    EXPECT_TRUE(canvas->FindActionMode(QStringLiteral("HalvexGraph"))->isEnabled());
}

TEST(CellTypePalette, TemplatesAreMarkedAndNamedAsTheirToolsMake)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    cellType->BuildPage();
    CCanvasWidget* canvas = CanvasOf(cellType);
    struct Template
    {
        const char* mode;
        const char* className;
        const char* name;
    };
    for (const Template& t : {Template{"Graph1P", "CZV_Drag1PGraph", "Graph1P"},
                              Template{"Drag Info Table", "CZV_DragInformationTable", "Information Table"},
                              Template{"StageTable", "CZV_DragAllZones", "Stage Table"},
                              Template{"Model Design", "CZV_DragModelDesign", "Cell Type Design"}}) {
        auto* mode = dynamic_cast<CCanvasCreationMode*>(canvas->FindActionMode(QString::fromLatin1(t.mode)));
        ASSERT_NE(mode, nullptr) << t.mode;
        CDragWidget* prototype = mode->GetPrototype();
        ASSERT_NE(prototype, nullptr) << t.mode;
        EXPECT_EQ(prototype->GetClassName(), QString::fromLatin1(t.className));
        EXPECT_EQ(prototype->GetName(), QString::fromLatin1(t.name));
        EXPECT_TRUE(prototype->IsMarkerFlagSet());
    }
    // The template of a graph frame hosts no graph.
    auto* graphTool = dynamic_cast<CCanvasCreationMode*>(canvas->FindActionMode(QStringLiteral("Graph1P")));
    auto* frame = dynamic_cast<CZV_DragGraphFrame*>(graphTool->GetPrototype());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetHostedGraph(), nullptr);
}

TEST(CellTypePalette, TheTeachingAnimationToolPlacesOneAnimationPerPage)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    cellType->BuildPage();
    CCanvasWidget* canvas = CanvasOf(cellType);
    canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
    auto* mode = dynamic_cast<CCanvasCreationMode*>(canvas->FindActionMode(QStringLiteral("TeachingAnimation")));
    ASSERT_NE(mode, nullptr);
    EXPECT_NE(canvas->FindModeButton(mode), nullptr) << "the palette shows its button";
    EXPECT_FALSE(mode->icon().isNull());
    ASSERT_NE(mode->GetPrototype(), nullptr);
    EXPECT_EQ(mode->GetPrototype()->GetClassName(), QStringLiteral("CZV_DragPSMAnimation"));
    EXPECT_TRUE(mode->GetPrototype()->GetBoolProperty(CDragWidget::kOnlyOneAllowedKey));

    // A drag on the page places one; a second drag places none.
    const auto place = [canvas, mode](const QPoint& from, const QPoint& to) {
        QTimer::singleShot(0, canvas, [canvas, to] {
            CShapeShifter* shifter = canvas->viewport()->findChild<CShapeShifter*>();
            if (!shifter)
                return;
            zvtest::Move(shifter, to, Qt::LeftButton);
            QTest::qWait(600);
            zvtest::Release(shifter, Qt::LeftButton, Qt::NoModifier, to);
            if (shifter->IsActive())
                QTest::keyClick(shifter, Qt::Key_Escape);
        });
        const QPointF local(from);
        QMouseEvent press(QEvent::MouseButtonPress, local, canvas->viewport()->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        mode->HandleMousePress(&press);
    };
    const QString className = QStringLiteral("CZV_DragPSMAnimation");
    place(QPoint(500, 60), QPoint(700, 380));
    ASSERT_EQ(canvas->GetDragWidgetsOfClass(className).size(), 1);
    place(QPoint(800, 60), QPoint(1000, 380));
    QCoreApplication::processEvents();  // the refused press leaves its drag unplayed
    EXPECT_EQ(canvas->GetDragWidgetsOfClass(className).size(), 1) << "one per page";
}

TEST(CellTypeModes, AnimateSwitchesOnAndOffAndReturnsToTheDefaultMode)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    cellType->BuildPage();
    CCanvasWidget* canvas = CanvasOf(cellType);
    auto* animate = dynamic_cast<CToggleCTAnimationMode*>(canvas->FindActionMode(QStringLiteral("Animate")));
    ASSERT_NE(animate, nullptr);
    EXPECT_FALSE(animate->ShowsStop());
    animate->trigger();
    EXPECT_TRUE(cellType->GetBoolProperty(CT::kStartAnimationKey));
    EXPECT_NE(cellType->GetProgressionTimerId(), -1);
    EXPECT_TRUE(animate->ShowsStop());
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey), canvas->GetDefaultModeIndex());
    animate->trigger();
    EXPECT_FALSE(cellType->GetBoolProperty(CT::kStartAnimationKey));
    EXPECT_EQ(cellType->GetProgressionTimerId(), -1);
    EXPECT_FALSE(animate->ShowsStop());
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey), canvas->GetDefaultModeIndex());
}

TEST(CellTypeModes, SelectionToolQueuesDoParamSelection)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("CellType3"));
    cellType->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("CellType3"), CPropertyManager::kSilent);
    cellType->BuildPage();
    CCanvasWidget* canvas = CanvasOf(cellType);
    f.Delayed().clear();
    canvas->FindActionMode(QStringLiteral("ParamSelection"))->trigger();
    EXPECT_EQ(f.Delayed(), QStringList{QStringLiteral("cellType = GetCellType(\"CellType3\"); cellType.DoParamSelection(); ")});
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey), canvas->GetDefaultModeIndex());
}

// --- Tabs ----------------------------------------------------------------------------------------------

TEST(CellTypeTabs, OtherEventsAloneShowsTheStartPage)
{
    CellTypePageFixture f;
    f.model.document->UpdateCellTypeTabs(false);
    EXPECT_EQ(f.main.tabs->count(), 0);
    EXPECT_TRUE(f.main.tabs->isHidden());
    EXPECT_FALSE(f.main.start->isHidden());
}

TEST(CellTypeTabs, TabsFollowTheListRenamesAndRemovals)
{
    CellTypePageFixture f;
    CT* a = f.Add(QStringLiteral("A"));
    CT* b = f.Add(QStringLiteral("B"));
    CT* c = f.Add(QStringLiteral("C"));
    // "Other Events" has its tab once the model has cell types of its own.
    EXPECT_EQ(f.main.Texts(), (QStringList{"Other Events", "A", "B", "C"}));
    EXPECT_FALSE(f.main.tabs->isHidden());
    EXPECT_TRUE(f.main.start->isHidden());
    // Adding made the new page current.
    EXPECT_EQ(f.main.tabs->GetCurrentTabWidget(), CellTypePageOf(c));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(CanvasOf(QList<CT*>{a, b, c}[i]), nullptr);

    QWidget* firstPage = f.main.tabs->widget(1);
    b->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("B cells"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(f.main.Texts(), (QStringList{"Other Events", "A", "B cells", "C"}));
    f.model.document->UpdateCellTypeTabs(true);
    EXPECT_EQ(f.main.tabs->widget(1), firstPage);

    f.main.tabs->SetCurrentTabWidget(CellTypePageOf(a));
    f.model.document->GetAllCellTypes()->DeleteChild(b, false, false);
    EXPECT_EQ(f.main.Texts(), (QStringList{"Other Events", "A", "C"}));
    EXPECT_EQ(f.main.tabs->GetCurrentTabWidget(), CellTypePageOf(a));
    EXPECT_EQ(f.model.document->GetTabCellTypes(),
              (QList<CT*>{f.model.document->GetAllCellTypes()->GetOtherEvents(), a, c}));
}

TEST(CellTypeTabs, ColourPanesCarryTheCellTypesIcons)
{
    CellTypePageFixture f;
    f.main.tabs->SetBoolProperty(CTabWidget::kColorPanesKey, true, CPropertyManager::kSilent);
    f.Add(QStringLiteral("A"));
    f.Add(QStringLiteral("B"));
    ASSERT_EQ(f.main.tabs->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(f.main.tabs->tabIcon(i).isNull()) << i;
}

TEST(CellTypeTabs, ReportPageIsPlacedOnce)
{
    CellTypePageFixture f;
    f.Add(QStringLiteral("A"));
    auto* report = dynamic_cast<QWidget*>(f.model.document->GetReport());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->parentWidget(), f.main.report);
    QLayout* layout = f.main.report->layout();
    ASSERT_NE(layout, nullptr);
    f.model.document->UpdateCellTypeTabs(true);
    EXPECT_EQ(f.main.report->layout(), layout);
    EXPECT_EQ(layout->count(), 1);
}

TEST(CellTypeTabs, UpdateAllGraphicsShowsEveryTabInTurnThenTheCurrentOne)
{
    CellTypePageFixture f;
    CT* a = f.Add(QStringLiteral("A"));
    f.Add(QStringLiteral("B"));
    f.Add(QStringLiteral("C"));
    f.main.tabs->SetCurrentTabWidget(CellTypePageOf(a));
    QList<int> shown;
    QObject::connect(f.main.tabs, &QTabWidget::currentChanged, [&](int index) { shown.append(index); });
    CDataTransfer packet;
    f.model.document->GetAllCellTypes()->DoUpdateAllGraphics(&packet);
    // "Other Events", A (current, so no change), B, C, then A again.
    EXPECT_EQ(shown, (QList<int>{0, 1, 2, 3, 1}));
    EXPECT_EQ(f.main.tabs->GetCurrentTabWidget(), CellTypePageOf(a));
}

TEST(CellTypeTabs, GetCellTypeBringsTheFoundCellTypesTabForward)
{
    CellTypePageFixture f;
    CT* a = f.Add(QStringLiteral("A"));
    CT* b = f.Add(QStringLiteral("B"));
    CT* c3 = f.Add(QStringLiteral("C"));
    struct Case
    {
        QVariant argument;
        CT* expected;
    };
    f.model.document->SetActiveCellTypeIndex(f.model.document->GetAllCellTypes()->IndexOfChild(b));
    // "2" is the third cell type, C: "Other Events" is none of them.
    for (const Case& c : {Case{QVariant(), a}, Case{QStringLiteral("B"), b}, Case{QStringLiteral("active"), b},
                          Case{QStringLiteral("2"), c3}}) {
        SCOPED_TRACE(c.argument.toString().toStdString());
        f.main.tabs->SetCurrentTabWidget(CellTypePageOf(f.model.document->GetAllCellTypes()->GetOtherEvents()));
        CDataTransfer packet;
        if (c.argument.isValid())
            packet.SetArg(CDataTransfer::ArgName(1), c.argument);
        f.model.document->DoGetCellType(&packet);
        ASSERT_EQ(packet.m_errorCode, 0) << packet.m_errorMessage.toStdString();
        EXPECT_EQ(f.main.tabs->GetCurrentTabWidget(), CellTypePageOf(c.expected));
    }
}

TEST(CellTypeTabs, DockPageFloatsAndDocksBack)
{
    CellTypePageFixture f;
    CT* a = f.Add(QStringLiteral("A"));
    const int index = f.main.tabs->IndexOfWidget(CellTypePageOf(a));
    ASSERT_GE(index, 0);
    a->DockPage(true);
    EXPECT_NE(CellTypePageOf(a)->window(), &f.main.window);
    a->DockPage(false);
    EXPECT_EQ(CellTypePageOf(a)->window(), &f.main.window);
    EXPECT_GE(f.main.tabs->IndexOfWidget(CellTypePageOf(a)), 0);
}

TEST(CellTypeTabs, EachPageNamesItsCellTypeAndDiesWithIt)
{
    CellTypePageFixture f;
    CT* a = f.Add(QStringLiteral("A"));
    CT* b = f.Add(QStringLiteral("B"));
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    ASSERT_NE(layer, nullptr);
    for (CT* cellType : {a, b}) {
        QWidget* page = layer->PageOf(*cellType);
        ASSERT_NE(page, nullptr) << cellType->GetName().toStdString();
        EXPECT_EQ(layer->CellTypeOf(page), cellType);
        EXPECT_GE(f.main.tabs->IndexOfWidget(page), 0);
        // The canvas sits on the page, not on the cell type.
        EXPECT_TRUE(page->isAncestorOf(CanvasOf(cellType)));
    }
    EXPECT_NE(layer->PageOf(*a), layer->PageOf(*b));
    for (QWidget* other : {static_cast<QWidget*>(nullptr), f.main.start, static_cast<QWidget*>(f.main.tabs)})
        EXPECT_EQ(layer->CellTypeOf(other), nullptr);

    const QPointer<QWidget> page = layer->PageOf(*b);
    f.model.document->GetAllCellTypes()->DeleteChild(b, false, false);
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(f.main.Texts(), (QStringList{"Other Events", "A"}));
}

TEST(CellTypeTabs, ADoubleClickOnATabEditsItsCellTypeWhileEditingIsUnlocked)
{
    struct Case
    {
        bool locked;
        int editors;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.locked ? "locked" : "unlocked");
        CellTypePageFixture f;
        f.Add(QStringLiteral("A"));
        CT* b = f.Add(QStringLiteral("B"));
        const auto previous = CObjectEditorFactory::SetPropertiesDialogCreator(&MakeStandInPropertiesDialog);
        g_editorLog.Reset();
        f.main.window.resize(800, 600);
        f.main.window.show();
        if (c.locked)
            b->OnNotify(nullptr, SYSTEM_LOCKED, 0, nullptr);
        else
            f.model.prompts->Expect(CScriptedPromptService::Answer::DialogResult(0));
        QTabBar* bar = f.main.tabs->tabBar();
        const int index = f.main.tabs->IndexOfWidget(CellTypePageOf(b));
        ASSERT_GE(index, 0);
        f.main.tabs->setCurrentIndex(index);
        const QPoint at = bar->tabRect(index).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &click);
        EXPECT_EQ(g_editorLog.made, c.editors);
        if (c.editors > 0) {
            EXPECT_EQ(g_editorLog.edited, b->GetCommonPropertiesObject());
        }
        EXPECT_EQ(f.model.prompts->UnansweredReport(), QString());
        CObjectEditorFactory::SetPropertiesDialogCreator(previous);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(CellTypeTabs, TheStepReviewIsTheMainWindowsSwitch)
{
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    ASSERT_NE(layer, nullptr);
    struct Case
    {
        const char* name;
        bool window;
        QVariant review;
        bool expected;
    };
    const Case cases[] = {
        {"no window", false, QVariant(), false},
        {"a window without the switch", true, QVariant(), false},
        {"switched off", true, QVariant(false), false},
        {"switched on", true, QVariant(true), true},
    };
    for (const Case& c : cases) {
        QWidget window;
        if (c.review.isValid())
            window.setProperty("reviewMode", c.review);
        EXPECT_EQ(layer->IsStepReview(c.window ? &window : nullptr), c.expected) << c.name;
    }
}

// --- Expert graphics ------------------------------------------------------------------------------

TEST(CellTypeExpertGraphics, WithoutPageNothingIsMade)
{
    analysistest::AnalysisFixture model;
    CT* cellType = model.AddCellType(QStringLiteral("A"), 0);
    EXPECT_EQ(cellType->CreateProgressionPlot(), nullptr);
    EXPECT_EQ(cellType->CreateHeatMap(), nullptr);
    cellType->CreateImportantBivariates();
    EXPECT_EQ(cellType->GetPageCanvas(), nullptr);
}

TEST(CellTypeExpertGraphics, BivariatesGoInColumnsOncePerPair)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    const QVector<BivariateCandidate> candidates = {{QStringLiteral("FL1"), 4, 20}, {QStringLiteral("FL2"), 4, 12},
                                                    {QStringLiteral("FL3"), 4, 30}};
    cellType->BuildPage();
    CCanvasWidget* canvas = CanvasOf(cellType);
    const qsizetype before = canvas->GetDragWidgetCollection()->GetChildCount();
    EXPECT_EQ(CZV_CellTypePage::PlaceBivariates(canvas, candidates, {0, 1, 2}), 3);
    const QStringList names = {"FL1 vs FL3", "FL2 vs FL3", "FL1 vs FL2"};
    QList<QRectF> places;
    for (const QString& name : names) {
        CDragWidget* graph = canvas->FindDragWidgetByName(name);
        ASSERT_NE(graph, nullptr) << name.toStdString();
        EXPECT_EQ(graph->GetClassName(), QStringLiteral("CZV_Drag2PGraph"));
        places.append(graph->GetDisplayedRect());
    }
    EXPECT_EQ(canvas->GetDragWidgetCollection()->GetChildCount(), before + 3);
    // 3 inches square, none over another nor over the page's fixed objects.
    const QSize size = zv::ctpage::InchesToPixels(3, 3, canvas->GetIntProperty(zv::KeyIdOf("CanvasXScreenDPI")),
                                                  canvas->GetIntProperty(zv::KeyIdOf("CanvasYScreenDPI")));
    for (int i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].size().toSize(), size);
        for (CDumbObject* child : canvas->GetDragWidgetCollection()->GetChildren()) {
            auto* other = dynamic_cast<CDragWidget*>(child);
            if (other && other->GetName() != names[i]) {
                EXPECT_FALSE(other->GetDisplayedRect().intersects(places[i]))
                    << names[i].toStdString() << " over " << other->GetName().toStdString();
            }
        }
    }
    // Placed in column order: the first pair stands leftmost.
    EXPECT_LE(places[0].left(), places[1].left());
    EXPECT_EQ(CZV_CellTypePage::PlaceBivariates(canvas, candidates, {0, 1, 2}), 0);
    EXPECT_EQ(canvas->GetDragWidgetCollection()->GetChildCount(), before + 3);
    // The cell type's own run takes its analysed profiles, of which there are none yet.
    cellType->CreateImportantBivariates();
    EXPECT_EQ(canvas->GetDragWidgetCollection()->GetChildCount(), before + 3);
}

// One frame placed after another with the canvas's own free-position search, each search seeing
// the frames placed before it: the names and rectangles of the frames, in order, and how many
// stand elsewhere than their search found (the grid moved them).  The frames are deleted again.
struct CanvasPlacement
{
    QStringList names;
    QList<QRectF> rects;
    int moved = 0;
};
CanvasPlacement PlaceOneByOneWithCanvasSearch(CCanvasWidget* canvas, const QVector<BivariateCandidate>& candidates)
{
    CanvasPlacement placement;
    const QSize size = zv::ctpage::InchesToPixels(3, 3, canvas->GetIntProperty(zv::KeyIdOf("CanvasXScreenDPI")),
                                                  canvas->GetIntProperty(zv::KeyIdOf("CanvasYScreenDPI")));
    int startX = 0;
    int startY = 0;
    QList<CDragWidget*> frames;
    for (const zv::ctpage::BivariatePair& pair : zv::ctpage::RankBivariatePairs(candidates)) {
        QPoint place;
        bool found = false;
        canvas->FindFreePositionInRange(&place, size, &found, &startX, &startY, -1, -1, false);
        if (!found)
            break;
        const QString name = pair.Name(candidates);
        if (canvas->FindDragWidgetByName(name))
            continue;
        auto* frame = dynamic_cast<CDragWidget*>(zv::CreateRegisteredObject("CZV_Drag2PGraph"));
        if (!frame)
            break;
        frame->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
        canvas->AddDragWidget(frame, true);
        frame->MoveTo(place);
        frame->SetSize(size.width(), size.height());
        frames.append(frame);
        placement.names.append(name);
        placement.rects.append(frame->GetDisplayedRect());
        placement.moved += frame->GetDisplayedRect().topLeft() != QPointF(place);
    }
    for (CDragWidget* frame : frames)
        canvas->DeleteDragWidget(frame);
    return placement;
}

TEST(CellTypeExpertGraphics, BivariatesStandWhereOneSearchPerFrameWouldPutThem)
{
    struct Case
    {
        const char* what;
        bool snap;
    };
    for (const Case& c : {Case{"free placement", false}, Case{"grid snapping", true}}) {
        SCOPED_TRACE(c.what);
        CellTypePageFixture f;
        CT* cellType = f.Add(QStringLiteral("Blasts"));
        cellType->BuildPage();
        CCanvasWidget* canvas = CanvasOf(cellType);
        ASSERT_NE(canvas, nullptr);
        canvas->SetIntProperty(CCanvasWidget::kGridSizeKey, 13, CPropertyManager::kNotifyWhenKeyNotifies);
        canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, c.snap ? 1 : 0, CPropertyManager::kNotifyWhenKeyNotifies);
        // Fourteen profiles give 91 pairs, more than the page has room for; a user's object
        // stands in the way and the best pair's graph is on the page already.
        QVector<BivariateCandidate> candidates;
        for (int i = 0; i < 14; ++i)
            candidates.append({QStringLiteral("P%1").arg(i), 4, 11.0 + 7 * i});
        auto* box = new CDragLabel(QStringLiteral("Note"), QStringLiteral("Users Note"), QString());
        canvas->AddDragWidget(box, true);
        box->MoveTo(QPointF(450, 300));
        box->SetSize(150, 90);
        auto* existing = new CDragLabel(QStringLiteral("P12 vs P13"), QStringLiteral("P12 vs P13"), QString());
        canvas->AddDragWidget(existing, true);
        existing->MoveTo(QPointF(900, 40));
        existing->SetSize(60, 30);
        const CanvasPlacement expected = PlaceOneByOneWithCanvasSearch(canvas, candidates);
        ASSERT_GE(expected.names.size(), 3) << "the page must have room for a few";
        ASSERT_LT(expected.names.size(), 90) << "the page must run out of room";
        if (c.snap) {
            ASSERT_GT(expected.moved, 0) << "the grid must move some frames off the places found";
        }

        QVector<qint32> indices;
        for (int i = 0; i < candidates.size(); ++i)
            indices.append(i);
        const qint32 made = CZV_CellTypePage::PlaceBivariates(canvas, candidates, indices);
        EXPECT_EQ(made, expected.names.size());
        QStringList names;
        QList<QRectF> rects;
        for (CDumbObject* child : canvas->GetDragWidgetCollection()->GetChildren()) {
            auto* frame = dynamic_cast<CDragWidget*>(child);
            if (frame && frame->GetClassName() == QStringLiteral("CZV_Drag2PGraph")) {
                names.append(frame->GetName());
                rects.append(frame->GetDisplayedRect());
                // Shown, and on the page the user is on.
                EXPECT_FALSE(frame->isHidden()) << frame->GetName().toStdString();
                EXPECT_EQ(frame->GetIntProperty(CDragWidget::kPageNumberKey),
                          canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey));
            }
        }
        EXPECT_EQ(names, expected.names) << expected.names.size() << " placed";
        EXPECT_EQ(rects, expected.rects);
    }
}

TEST(CellTypeExpertGraphics, FrameClassesThisBuildLacksMakeNothing)
{
    CellTypePageFixture f;
    CT* cellType = f.Add(QStringLiteral("Blasts"));
    cellType->BuildPage();
    CCanvasWidget* canvas = CanvasOf(cellType);
    struct Graphic
    {
        const char* className;
        const char* name;
        std::function<CSmartObject*()> create;
    };
    for (const Graphic& g : {Graphic{"CZV_DragOverlayParamGraph", "Overlay", [&] { return cellType->CreateProgressionPlot(); }},
                             Graphic{"CZV_DragModelGraph", "Heatmap", [&] { return cellType->CreateHeatMap(); }}}) {
        bool registered = false;
        CIdentificationSystem::FindClassId(QString::fromLatin1(g.className), &registered);
        const qsizetype before = canvas->GetDragWidgetCollection()->GetChildCount();
        g.create();
        // A second run never makes a second one.
        g.create();
        EXPECT_EQ(canvas->GetDragWidgetCollection()->GetChildCount(), before + (registered ? 1 : 0)) << g.className;
        EXPECT_EQ(canvas->FindDragWidgetByName(QString::fromLatin1(g.name)) != nullptr, registered) << g.className;
    }
}

}  // namespace
