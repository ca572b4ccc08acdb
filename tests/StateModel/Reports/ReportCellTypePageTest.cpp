// The report page a cell type lays out: its sizes and pairs, the page chosen or replaced, the
// header and tables, the three graph bands, and nothing laid over what is on the page.

#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/DragObjects/CDragInformationTable.h"
#include "Information/CInformationTableColumn.h"
#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Reports/ReportCellTypeLayout.h"
#include "StateModel/Reports/ReportFixture.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QtGui/QFont>

namespace {

using reporttest::ReportFixture;
using zv::report::BandGraph;

const QStringList kMeasurements = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};

// Marker kinds as the profile tells them: a classifying Constant profile is a selection marker,
// a step profile a staging marker, a profile of type None an other marker.
enum class PageKind { Selection, Staging, Other, OtherConstant };

struct ReportPageFixture
{
    ReportFixture f{kMeasurements};
    CZV_CellType* cellType = nullptr;
    zvtest::ScriptedPrompts prompts;

    ReportPageFixture()
    {
        cellType = f.model.AddCellType(QStringLiteral("CellType1"), 0);
        if (!cellType)
            return;
        cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Blasts"), CPropertyManager::kSilent);
        for (const char* name : {"Early", "Late"})
            cellType->GetAllCellTypeZones()->AddChild(new CZV_CellTypeZone(QString::fromLatin1(name), QString()));
    }

    CZV_CellTypeParameter* Add(const QString& name, PageKind kind)
    {
        const qint32 type = kind == PageKind::Staging ? 4 : kind == PageKind::Other ? 0 : 1;
        CZV_CellTypeParameter* profile =
            analysistest::AnalysisFixture::AddProfile(cellType, name, type, {{10, 0}, {90, 100}});
        profile->SetIntProperty(CZV_CellTypeParameter::kParameterIndexKey, kMeasurements.indexOf(name),
                                CPropertyManager::kSilent);
        if (kind == PageKind::OtherConstant)
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, false, CPropertyManager::kSilent);
        return profile;
    }

    CCanvasWidget* Canvas() { return f.Canvas(); }

    // The objects of the current page (not those of every page), by name.
    QStringList PageObjects()
    {
        QStringList names;
        CCanvasWidget* canvas = Canvas();
        const qint32 current = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
        for (CDragWidget* widget : canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget"))) {
            if (widget->GetIntProperty(CDragWidget::kPageNumberKey) == current)
                names << widget->GetName();
        }
        return names;
    }

    QStringList GraphNames(const char* className)
    {
        QStringList names;
        for (CDragWidget* widget : Canvas()->GetDragWidgetsOfClass(QString::fromLatin1(className)))
            names << widget->GetName();
        return names;
    }

    template <typename T>
    T* Object(const QString& name)
    {
        return dynamic_cast<T*>(Canvas()->FindDragWidgetByName(name));
    }
};

QString CellText(CDragInformationTable* table, qint32 row, qint32 column)
{
    CInformationTableColumn* cell = table ? table->GetCell(row, column) : nullptr;
    return cell ? cell->GetStringProperty(CInformationTableColumn::kInfoTextKey) : QStringLiteral("<none>");
}

CPlot* Plot(CDragWidget* frame, const char* name)
{
    auto* graphFrame = dynamic_cast<CZV_DragGraphFrame*>(frame);
    CGraphWidget* graph = graphFrame ? graphFrame->GetHostedGraphWidget() : nullptr;
    return graph ? CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QString::fromLatin1(name)) : nullptr;
}

}  // namespace

TEST(ReportCellTypeLayout, SizesAreFractionsOfThePage)
{
    const zv::report::CellTypePageSizes sizes = zv::report::CellTypePageSizesOf(QSize(816, 1056));
    EXPECT_EQ(sizes.header, QSize(800, 32));
    EXPECT_EQ(sizes.band, 317);
    EXPECT_EQ(sizes.table, QSize(204, 317));
    EXPECT_EQ(sizes.sectionLabel, QSize(588, 21));
    EXPECT_EQ(sizes.square, QSize(196, 196));
    EXPECT_EQ(sizes.profileGraph, QSize(245, 196));
    // A wide, low page: the band is the smaller side of the square.
    const zv::report::CellTypePageSizes wide = zv::report::CellTypePageSizesOf(QSize(2000, 500));
    EXPECT_EQ(wide.square, QSize(150, 150));
}

TEST(ReportCellTypeLayout, CandidatesPairInTurnTheOddLastWithTheFirst)
{
    const struct
    {
        qint32 count;
        QVector<BandGraph> graphs;
    } cases[] = {
        {0, {}},
        {1, {{0, -1}}},
        {2, {{0, 1}}},
        {3, {{0, 1}, {2, 0}}},
        {4, {{0, 1}, {2, 3}}},
        {5, {{0, 1}, {2, 3}, {4, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zv::report::PairCandidates(c.count), c.graphs) << c.count;
}

TEST(ReportCellTypePage, HeaderTablesAndLabelsWithTheirSettings)
{
    ReportPageFixture p;
    ASSERT_NE(p.cellType, nullptr);
    p.Add(QStringLiteral("A"), PageKind::Selection);
    p.Add(QStringLiteral("B"), PageKind::Staging)->IncludeOnReport = false;
    p.Add(QStringLiteral("C"), PageKind::Staging);
    CCanvasWidget* canvas = p.Canvas();
    ASSERT_NE(canvas, nullptr);
    canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 1, CPropertyManager::kSilent);
    const int pagesBefore = canvas->GetPageCount();

    p.cellType->CreateReportPage();
    EXPECT_TRUE(p.prompts.service->Prompts().isEmpty()) << "no page of the name yet: no question";
    EXPECT_EQ(canvas->GetPageCount(), pagesBefore + 1);
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), pagesBefore);
    EXPECT_EQ(canvas->GetPageUserNames().value(pagesBefore), QStringLiteral("Blasts"));
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kGridSnapOnKey), 1) << "snapping restored";

    auto* header = p.Object<CDragLabel>(QStringLiteral("CT Label"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetStringProperty(CDragLabel::kLabelTextKey),
              QStringLiteral("[CellType1_Cell Type Name]:  [CellType1_Phenotype]"));
    const QFont font = header->GetVariantProperty(CDragLabel::kLabelFontKey).value<QFont>();
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_EQ(header->GetUIntProperty(CDragLabel::kLabelColorKey), 0xff002680u);

    // Stages: "Total" and the two added; flagged profiles: A and C.
    const qint32 stages = p.cellType->GetAllCellTypeZones()->GetChildCount();
    auto* intensity = p.Object<CDragInformationTable>(QStringLiteral("Intensity Table"));
    ASSERT_NE(intensity, nullptr);
    EXPECT_EQ(intensity->GetIntProperty(CDragInformationTable::kNumTableRowsKey), 3);
    EXPECT_EQ(intensity->GetIntProperty(CDragInformationTable::kNumTableColumnsKey), stages + 1);
    EXPECT_EQ(CellText(intensity, 0, 0), QString());
    EXPECT_TRUE(CellText(intensity, 0, 1).startsWith(QStringLiteral("[CellType1_Zone0_")));
    EXPECT_TRUE(CellText(intensity, 0, 1).endsWith(QStringLiteral("_ZoneLabel] Med")));
    EXPECT_EQ(CellText(intensity, 1, 0), QStringLiteral("[CellType1_A_Label]"));
    EXPECT_EQ(CellText(intensity, 2, 0), QStringLiteral("[CellType1_C_Label]")) << "the unflagged B is left out";
    EXPECT_EQ(CellText(intensity, 2, stages), QStringLiteral("[CellType1_Zone%1_Late_C_LinMedian]").arg(stages - 1));

    auto* stageTable = p.Object<CDragInformationTable>(QStringLiteral("Stage Table"));
    ASSERT_NE(stageTable, nullptr);
    EXPECT_EQ(stageTable->GetIntProperty(CDragInformationTable::kNumTableRowsKey), stages + 1);
    EXPECT_EQ(stageTable->GetIntProperty(CDragInformationTable::kNumTableColumnsKey), 4);
    const QStringList heads = {CellText(stageTable, 0, 0), CellText(stageTable, 0, 1), CellText(stageTable, 0, 2),
                               CellText(stageTable, 0, 3)};
    EXPECT_EQ(heads, (QStringList{"Stage", "% CT", "% T", "Events"}));
    const QString late = QStringLiteral("[CellType1_Zone%1_Late").arg(stages - 1);
    EXPECT_EQ(CellText(stageTable, stages, 0), late + QStringLiteral("_ZoneLabel]"));
    EXPECT_EQ(CellText(stageTable, stages, 1), late + QStringLiteral("_PcntOfCellTypeEvents]"));
    EXPECT_EQ(CellText(stageTable, stages, 2), late + QStringLiteral("_PcntOfTotalEvents]"));
    EXPECT_EQ(CellText(stageTable, stages, 3), late + QStringLiteral("_NumberOfEvents]"));
    const QRectF intensityRect = intensity->GetDisplayedRect();
    const QRectF stageRect = stageTable->GetDisplayedRect();
    EXPECT_GE(intensityRect.left(), 0.70 * 816) << "the tables stand at the right";
    EXPECT_GE(stageRect.top(), intensityRect.bottom()) << "the stage table under the intensity table";

    const struct
    {
        const char* name;
        const char* text;
        quint32 fill;
    } labels[] = {{"Selection Label", "Selection Markers", 0xff157f00u},
                  {"Staging Label", "Staging Markers", 0xff004dadu},
                  {"Other Label", "Other Markers", 0xff8d00adu}};
    // Each band opens at or below its start: the header's foot plus a band height (0.30 H) per band.
    const double yh = header->GetDisplayedRect().bottom();
    const double band = 0.30 * canvas->GetBackgroundDrawing()->GetPageRect().height();
    for (int k = 0; k < 3; ++k) {
        const auto& l = labels[k];
        auto* label = p.Object<CDragLabel>(QString::fromLatin1(l.name));
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_GE(label->GetDisplayedRect().top(), yh + k * band - 0.5) << l.name;
        EXPECT_EQ(label->GetStringProperty(CDragLabel::kLabelTextKey), QString::fromLatin1(l.text));
        EXPECT_EQ(label->GetUIntProperty(zv::KeyIdOf("FillColor")), l.fill) << l.name;
        EXPECT_EQ(label->GetIntProperty(zv::KeyIdOf("FillStyle")), 1) << l.name;
        EXPECT_EQ(label->GetUIntProperty(CDragLabel::kLabelColorKey), 0xffffffffu) << l.name;
        EXPECT_FALSE(label->GetBoolProperty(CDragLabel::kLabelCenterKey)) << l.name;
    }
}

TEST(ReportCellTypePage, TablesFitAPageWithoutMatMargins)
{
    // Without the mat the page starts at x 0, where a table started at 0.75 W would end past the
    // page's right edge: the tables still stand at the right.
    ReportPageFixture p;
    ASSERT_NE(p.cellType, nullptr);
    p.Add(QStringLiteral("A"), PageKind::Selection);
    CCanvasWidget* canvas = p.Canvas();
    ASSERT_NE(canvas, nullptr);
    canvas->GetBackgroundDrawing()->SetBoolProperty(CDrawPageBackground::kShowMatKey, false,
                                                    CPropertyManager::kNotifyWhenKeyNotifies);
    const QRect page = canvas->GetBackgroundDrawing()->GetPageRect();
    ASSERT_EQ(page.left(), 0);
    p.cellType->CreateReportPage();
    for (const char* name : {"Intensity Table", "Stage Table"}) {
        CDragWidget* table = canvas->FindDragWidgetByName(QString::fromLatin1(name));
        ASSERT_NE(table, nullptr) << name;
        EXPECT_GE(table->GetDisplayedRect().left(), 0.70 * page.width()) << name;
        EXPECT_LE(table->GetDisplayedRect().right(), page.right() + 1) << name;
    }
}

TEST(ReportCellTypePage, BandsPairTheirCandidates)
{
    const struct Case
    {
        const char* title;
        QList<PageKind> kinds;  // of A, B, C, D in turn
        QStringList pairs;
        QStringList histograms;
    } cases[] = {
        {"three selection markers", {PageKind::Selection, PageKind::Selection, PageKind::Selection}, {"A vs B", "C vs A"}, {}},
        {"four selection markers",
         {PageKind::Selection, PageKind::Selection, PageKind::Selection, PageKind::Selection},
         {"A vs B", "C vs D"},
         {}},
        {"a lone staging marker pairs with the selection opener",
         {PageKind::Selection, PageKind::Selection, PageKind::Staging},
         {"A vs B", "C vs A"},
         {}},
        {"one selection marker", {PageKind::Selection}, {}, {"A"}},
        {"one staging marker", {PageKind::Staging}, {}, {"A"}},
        {"one of each", {PageKind::Selection, PageKind::Staging}, {"B vs A"}, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ReportPageFixture p;
        ASSERT_NE(p.cellType, nullptr);
        for (qsizetype i = 0; i < c.kinds.size(); ++i)
            p.Add(kMeasurements[i], c.kinds[i]);
        p.cellType->CreateReportPage();
        EXPECT_EQ(p.GraphNames("CZV_Drag2PGraph"), c.pairs);
        EXPECT_EQ(p.GraphNames("CZV_Drag1PGraph"), c.histograms);
        EXPECT_TRUE(p.GraphNames("CZV_DragParameterGraph").isEmpty());
    }
}

TEST(ReportCellTypePage, GraphsShowTheirMeasurementsAndPlotOptions)
{
    ReportPageFixture p;
    ASSERT_NE(p.cellType, nullptr);
    p.Add(QStringLiteral("A"), PageKind::Selection);
    p.Add(QStringLiteral("B"), PageKind::Selection);
    p.Add(QStringLiteral("C"), PageKind::Staging);
    p.Add(QStringLiteral("D"), PageKind::Staging);
    p.Add(QStringLiteral("E"), PageKind::Other);
    p.Add(QStringLiteral("F"), PageKind::OtherConstant);
    p.cellType->CreateReportPage();

    auto* selection = p.Object<CZV_DragGraphFrame>(QStringLiteral("A vs B"));
    auto* staging = p.Object<CZV_DragGraphFrame>(QStringLiteral("C vs D"));
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(staging, nullptr);
    for (CZV_DragGraphFrame* frame : {selection, staging}) {
        EXPECT_EQ(frame->GetCellType(), p.cellType);
        EXPECT_EQ(frame->GetStringProperty(CZV_DragGraphFrame::kAttachedCellTypeNameKey), QStringLiteral("CellType1"));
        EXPECT_FALSE(frame->GetBoolProperty(zv::KeyIdOf("ShowTitle")));
        ASSERT_NE(Plot(frame, "Dots"), nullptr);
        EXPECT_TRUE(Plot(frame, "Dots")->GetBoolProperty(zv::KeyIdOf("PlotAutoDotSize")));
    }
    ASSERT_NE(Plot(selection, "State Vectors"), nullptr);
    EXPECT_FALSE(Plot(selection, "State Vectors")->GetBoolProperty(zv::KeyIdOf("PlotEnableArrows")));
    EXPECT_FALSE(Plot(staging, "Dots")->GetBoolProperty(zv::KeyIdOf("PlotShowWaste")));
    EXPECT_EQ(Plot(staging, "State Vectors")->GetIntProperty(zv::KeyIdOf("ArrowDrawMode")), 1);
    EXPECT_EQ(selection->GetDisplayedRect().size().toSize(), QSize(196, 196));

    EXPECT_EQ(p.GraphNames("CZV_DragParameterGraph"), (QStringList{"E", "F"}));
    auto* other = p.Object<CZV_DragGraphFrame>(QStringLiteral("E"));
    auto* constant = p.Object<CZV_DragGraphFrame>(QStringLiteral("F"));
    ASSERT_NE(Plot(other, "Conf Limits"), nullptr);
    ASSERT_NE(Plot(constant, "Conf Limits"), nullptr);
    const qint32 lowNormalHigh = zv::KeyIdOf("ConfLimitShowLowNormalHigh");
    EXPECT_TRUE(Plot(constant, "Conf Limits")->GetBoolProperty(lowNormalHigh)) << "a Constant profile";
    EXPECT_FALSE(Plot(other, "Conf Limits")->GetBoolProperty(lowNormalHigh)) << "left as it was";
    EXPECT_TRUE(Plot(other, "Dots")->GetBoolProperty(zv::KeyIdOf("PlotCTParamAutoDotSize")));
    EXPECT_EQ(other->GetDisplayedRect().size().toSize(), QSize(245, 196));
}

TEST(ReportCellTypePage, WithoutFlaggedProfilesOnlyHeaderTablesAndLabels)
{
    ReportPageFixture p;
    ASSERT_NE(p.cellType, nullptr);
    p.Add(QStringLiteral("A"), PageKind::Selection)->IncludeOnReport = false;
    p.Add(QStringLiteral("B"), PageKind::Other)->IncludeOnReport = false;
    p.cellType->CreateReportPage();
    QStringList names = p.PageObjects();
    names.sort();
    EXPECT_EQ(names, (QStringList{"CT Label", "Intensity Table", "Other Label", "Selection Label", "Stage Table",
                                  "Staging Label"}));
    auto* intensity = p.Object<CDragInformationTable>(QStringLiteral("Intensity Table"));
    ASSERT_NE(intensity, nullptr);
    EXPECT_EQ(intensity->GetIntProperty(CDragInformationTable::kNumTableRowsKey), 1) << "the header row only";
}

TEST(ReportCellTypePage, ASecondRunAsksThenReplacesOrAddsAPage)
{
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "Replace" : "New Page");
        ReportPageFixture p;
        ASSERT_NE(p.cellType, nullptr);
        p.Add(QStringLiteral("A"), PageKind::Selection);
        p.Add(QStringLiteral("B"), PageKind::Selection);
        CCanvasWidget* canvas = p.Canvas();
        ASSERT_NE(canvas, nullptr);
        p.cellType->CreateReportPage();
        const int page = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
        const int pages = canvas->GetPageCount();
        const qsizetype objects = p.PageObjects().size();
        auto* note = new CDragLabel(QStringLiteral("Note"), QStringLiteral("Note"), QString());
        canvas->AddDragWidget(note, true);
        // Another page in front, so that the page of the name is not the current one.
        p.f.report->AddReportPage(QStringLiteral("Summary"), true);

        p.prompts.service->Expect(
            CScriptedPromptService::Answer::Choice(QString::fromLatin1(replace ? "Replace" : "New Page")));
        p.cellType->CreateReportPage();
        ASSERT_EQ(p.prompts.service->Prompts().size(), 1);
        const CScriptedPromptService::Prompt& asked = p.prompts.service->Prompts().first();
        EXPECT_EQ(asked.title, QStringLiteral("Page Already Exists"));
        EXPECT_EQ(asked.text, QStringLiteral("A page already exists for the Blasts cell type.  \nDo you want to replace "
                                             "the existing report page with your changes or add a new page?  "));
        EXPECT_EQ(asked.items, (QStringList{"Replace", "New Page"}));

        const QStringList userNames = canvas->GetPageUserNames();
        if (replace) {
            EXPECT_EQ(canvas->GetPageCount(), pages + 1) << "only the Summary page was added";
            EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), page);
            EXPECT_EQ(canvas->FindDragWidgetByName(QStringLiteral("Note")), nullptr);
            EXPECT_EQ(p.PageObjects().size(), objects) << "the new objects only";
        } else {
            EXPECT_EQ(userNames.count(QStringLiteral("Blasts")), 2);
            EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), canvas->GetPageCount() - 1);
            EXPECT_NE(canvas->FindDragWidgetByName(QStringLiteral("Note")), nullptr);
            EXPECT_EQ(p.PageObjects().size(), objects);
        }
    }
}

TEST(ReportCellTypePage, NothingIsLaidOverWhatThePageHolds)
{
    ReportPageFixture p;
    ASSERT_NE(p.cellType, nullptr);
    for (qsizetype i = 0; i < kMeasurements.size(); ++i)
        p.Add(kMeasurements[i], i < 3 ? PageKind::Selection : i < 5 ? PageKind::Staging : PageKind::Other);
    CCanvasWidget* canvas = p.Canvas();
    ASSERT_NE(canvas, nullptr);
    // A note on every page, left where the selection band would begin.
    auto* note = new CDragLabel(QStringLiteral("Everywhere"), QStringLiteral("Everywhere"), QString());
    canvas->AddDragWidget(note, false);
    note->SetIntProperty(CDragWidget::kPageNumberKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    note->MoveTo(QPointF(40, 200));
    note->SetSize(150, 150);
    p.cellType->CreateReportPage();

    const qint32 current = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
    QList<CDragWidget*> shown;
    for (CDragWidget* widget : canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget"))) {
        const qint32 number = widget->GetIntProperty(CDragWidget::kPageNumberKey);
        if (number == 0 || number == current)
            shown << widget;
    }
    EXPECT_GE(p.PageObjects().size(), 10) << "header, tables, labels and graphs";
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            // The default header and footer are laid out together; only what this page added counts.
            if (shown[i]->GetIntProperty(CDragWidget::kPageNumberKey) == 0
                && shown[j]->GetIntProperty(CDragWidget::kPageNumberKey) == 0)
                continue;
            const QRect a = shown[i]->GetDisplayedRect().toRect();
            const QRect b = shown[j]->GetDisplayedRect().toRect();
            EXPECT_FALSE(a.intersects(b)) << shown[i]->GetName().toStdString() << " and " << shown[j]->GetName().toStdString();
        }
    }
}
