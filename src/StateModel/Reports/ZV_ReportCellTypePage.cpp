// The report page a cell type lays out: choosing the page, then the header, the two tables and
// the three graph bands, each at the first free place of its range.

#include "StateModel/Reports/ZV_ReportCellTypePage.h"

#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CCanvasPage.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlot.h"
#include "Information/CAllInformation.h"
#include "Graphics/DragObjects/CDragInformationTable.h"
#include "Information/CInformationTableColumn.h"
#include "StateModel/CanvasObjects/ZV_CellTypePageSetters.h"
#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"
#include "StateModel/CanvasObjects/ZV_Drag2PGraph.h"
#include "StateModel/CanvasObjects/ZV_DragParameterGraph.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph1P.h"
#include "StateModel/Graphs/ZV_Graph2P.h"
#include "StateModel/Graphs/ZV_ParameterGraph.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Reports/ReportCellTypeLayout.h"
#include "StateModel/Reports/ZV_Report.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QFont>

#include <algorithm>

namespace {

using zv::report::BandGraph;
using zv::report::CellTypePageSizes;

constexpr quint32 kNotify = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr qint32 kFillStyleSolid = 1;

CZV_ReportCellTypePage s_builder;
const bool s_entered = (CZV_CellTypeReportPageBuilder::Set(&s_builder), true);

QString Keyword(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QFont Font(qint32 points, bool bold)
{
    QFont font;
    font.setPointSize(points);
    zv::ctpage::SetFontBold(font, bold);
    return font;
}

// The searches of one page: the start point carried from one search to the next.
class CPageSearch
{
public:
    explicit CPageSearch(CCanvasWidget& canvas) : m_canvas(canvas) {}

    // A free place of the size at or after the start point, its top-left y at most lastY (-1:
    // no limit); false when none.
    bool Find(const QSize& size, int lastY, QPoint& place)
    {
        bool found = false;
        m_canvas.FindFreePositionInRange(&place, size, &found, &m_x, &m_y, -1, lastY, true);
        return found;
    }
    void StartAt(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    // Goes on below the place found last, from the left edge (the graph searches).
    void CarryOnFromLeft() { m_x = 0; }
    // The carried start no further right than x.
    void KeepStartXAtMost(int x) { m_x = std::min(m_x, x); }

private:
    CCanvasWidget& m_canvas;
    int m_x = 0;
    int m_y = 0;
};

void Place(CCanvasWidget& canvas, CDragWidget* object, const QPoint& place, const QSize& size)
{
    canvas.AddDragWidget(object, true);
    object->MoveTo(QPointF(place));
    object->SetSize(size.width(), size.height());
}

struct Profiles
{
    QList<CZV_CellTypeParameter*> flagged;
    QList<CZV_CellTypeParameter*> ofKind[3];
};

Profiles FlaggedProfiles(const CZV_CellType& cellType)
{
    Profiles profiles;
    for (CZV_CellTypeParameter* profile : cellType.GetProfiles()) {
        if (!profile->IncludeOnReport)
            continue;
        profiles.flagged.append(profile);
        const qint32 kind = profile->GetMarkerKind();
        if (kind >= 1 && kind <= 3)
            profiles.ofKind[kind - 1].append(profile);
    }
    return profiles;
}

QList<CZV_CellTypeZone*> Stages(const CZV_CellType& cellType)
{
    QList<CZV_CellTypeZone*> stages;
    if (const CZV_AllCellTypeZones* all = cellType.GetAllCellTypeZones()) {
        for (CDumbObject* child : all->GetChildren()) {
            if (auto* stage = dynamic_cast<CZV_CellTypeZone*>(child))
                stages.append(stage);
        }
    }
    return stages;
}

// --- Objects ----------------------------------------------------------------------------------------

CDragLabel* MakeHeader(const CZV_CellType& cellType)
{
    QString path = cellType.GetName();
    QString userNameUnit;
    CAllInformation::GetPropertyInformation(&cellType, CDumbObject::kUserNameKey, path, userNameUnit, nullptr);
    auto* label = new CDragLabel(Keyword(userNameUnit) + QStringLiteral(":  ") +
                                     Keyword(cellType.GetName() + QStringLiteral("_Phenotype")),
                                 QStringLiteral("CT Label"), QString());
    return label;
}

void StyleHeader(CDragLabel* label)
{
    zv::ctpage::SetLabelFont(label, Font(12, true), kNotify);
    zv::ctpage::SetLabelColor(label, 0xff002680u, kNotify);
    zv::ctpage::SetFillStyle(label, 0, kNotify);
    zv::ctpage::SetPenStyle(label, 0, kNotify);
}

void StyleSectionLabel(CDragLabel* label, qint32 kind)
{
    zv::ctpage::SetLabelFont(label, Font(10, true), kNotify);
    zv::ctpage::SetLabelCenter(label, false, kNotify);
    zv::ctpage::SetLabelMargin(label, 0, kNotify);
    zv::ctpage::SetPenStyle(label, 0, kNotify);
    zv::ctpage::SetLabelColor(label, 0xffffffffu, kNotify);
    zv::ctpage::SetPcntTransparency(label, 0, kNotify);
    zv::ctpage::SetFillStyle(label, kFillStyleSolid, kNotify);
    zv::ctpage::SetFillColor(label, MarkerKindColor(kind).rgb() | 0xff000000u, kNotify);
}

void SetCell(CDragInformationTable* table, qint32 row, qint32 column, const QString& text)
{
    if (CInformationTableColumn* cell = table->GetCell(row, column))
        cell->SetStringProperty(CInformationTableColumn::kInfoTextKey, text, kNotify);
}

void ShapeTable(CDragInformationTable* table, qint32 rows, qint32 columns)
{
    table->SetIntProperty(CDragInformationTable::kNumTableRowsKey, rows, kNotify);
    table->SetIntProperty(CDragInformationTable::kNumTableColumnsKey, columns, kNotify);
    table->SetVariantProperty(CDragInformationTable::kInfoTableFontKey, QVariant::fromValue(Font(8, false)), kNotify);
}

void FillIntensityTable(CDragInformationTable* table, const CZV_CellType& cellType,
                        const QList<CZV_CellTypeParameter*>& flagged, const QList<CZV_CellTypeZone*>& stages)
{
    ShapeTable(table, qint32(flagged.size()) + 1, qint32(stages.size()) + 1);
    for (qint32 j = 0; j < stages.size(); ++j)
        SetCell(table, 0, j + 1, Keyword(CZV_CellTypeTable::StageLabelName(stages[j], j)) + QStringLiteral(" Med"));
    for (qint32 k = 0; k < flagged.size(); ++k) {
        const CZV_CellTypeParameter* profile = flagged[k];
        SetCell(table, k + 1, 0, Keyword(cellType.MeasurementLabelName(profile)));
        for (qint32 j = 0; j < stages.size(); ++j)
            SetCell(table, k + 1, j + 1, Keyword(CZV_CellTypeTable::StageLinMedianName(stages[j], j, profile)));
    }
    table->ResetColumnWidths();
}

void FillStageTable(CDragInformationTable* table, const QList<CZV_CellTypeZone*>& stages)
{
    ShapeTable(table, qint32(stages.size()) + 1, 4);
    const QString heads[] = {CZV_ReportCellTypePage::tr("Stage"), CZV_ReportCellTypePage::tr("% CT"),
                             CZV_ReportCellTypePage::tr("% T"), CZV_ReportCellTypePage::tr("Events")};
    for (qint32 c = 0; c < 4; ++c)
        SetCell(table, 0, c, heads[c]);
    for (qint32 j = 0; j < stages.size(); ++j) {
        const CZV_CellTypeZone* stage = stages[j];
        SetCell(table, j + 1, 0, Keyword(CZV_CellTypeTable::StageLabelName(stage, j)));
        SetCell(table, j + 1, 1, Keyword(CZV_CellTypeTable::StagePcntOfCellTypeEventsName(stage, j)));
        SetCell(table, j + 1, 2, Keyword(CZV_CellTypeTable::StagePcntOfTotalEventsName(stage, j)));
        SetCell(table, j + 1, 3, Keyword(CZV_CellTypeTable::StageNumberOfEventsName(stage, j)));
    }
    table->ResetColumnWidths();
}

// A frame of the cell type's graph, bound to it by name, on the page at the place.
template <typename Frame>
Frame* PlaceFrame(CCanvasWidget& canvas, CZV_CellType& cellType, const QString& name, const QPoint& place,
                  const QSize& size)
{
    auto* frame = new Frame(name, QString());
    frame->SetStringProperty(CZV_DragGraphFrame::kAttachedCellTypeNameKey, cellType.GetName(), CPropertyManager::kSilent);
    canvas.AddDragWidget(frame, true);
    frame->SetCellType(&cellType);
    zv::ctpage::SetShowTitle(frame, false, kNotify);
    frame->MoveTo(QPointF(place));
    frame->SetSize(size.width(), size.height());
    return frame;
}

template <typename Graph>
Graph* HostedGraph(CZV_DragGraphFrame* frame)
{
    return frame ? dynamic_cast<Graph*>(frame->GetHostedGraph()) : nullptr;
}

CPlot* PlotOf(CZV_DragGraphFrame* frame, const QString& name)
{
    CGraphWidget* graph = frame ? frame->GetHostedGraphWidget() : nullptr;
    return graph ? CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), name) : nullptr;
}

qint32 IndexOf(const CZV_CellTypeParameter* profile)
{
    return profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
}

// A two-parameter graph of x against y, or a histogram of x alone.
CZV_DragGraphFrame* PlaceMarkerGraph(CCanvasWidget& canvas, CZV_CellType& cellType, const CZV_CellTypeParameter* x,
                                     const CZV_CellTypeParameter* y, const QPoint& place, const QSize& size,
                                     bool staging)
{
    if (!y) {
        auto* frame = PlaceFrame<CZV_Drag1PGraph>(canvas, cellType, x->GetName(), place, size);
        if (auto* graph = HostedGraph<CZV_Graph1P>(frame))
            graph->SetParameter(IndexOf(x));
        return frame;
    }
    auto* frame = PlaceFrame<CZV_Drag2PGraph>(canvas, cellType,
                                              QStringLiteral("%1 vs %2").arg(x->GetName(), y->GetName()), place, size);
    if (auto* graph = HostedGraph<CZV_Graph2P>(frame)) {
        graph->ChangeParameter(0, IndexOf(x));
        graph->ChangeParameter(1, IndexOf(y));
    }
    CPlot* dots = PlotOf(frame, QStringLiteral("Dots"));
    CPlot* vectors = PlotOf(frame, QStringLiteral("State Vectors"));
    zv::ctpage::SetPlotAutoDotSize(dots, true, kNotify);
    if (staging) {
        zv::ctpage::SetPlotShowWaste(dots, false, kNotify);
        zv::ctpage::SetArrowDrawMode(vectors, 1, kNotify);
    } else if (vectors) {
        vectors->SetBoolProperty(zv::KeyIdOf("PlotEnableArrows"), false, kNotify);
    }
    return frame;
}

void PlaceProfileGraph(CCanvasWidget& canvas, CZV_CellType& cellType, const CZV_CellTypeParameter* profile,
                       const QPoint& place, const QSize& size)
{
    auto* frame = PlaceFrame<CZV_DragParameterGraph>(canvas, cellType, profile->GetName(), place, size);
    if (auto* graph = HostedGraph<CZV_ParameterGraph>(frame)) {
        graph->ShowUnclassifiedEvents(false);
        graph->ChangeParameter(IndexOf(profile));
    }
    zv::ctpage::SetPlotCTParamAutoDotSize(PlotOf(frame, QStringLiteral("Dots")), true, kNotify);
    if (profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == 1)
        zv::ctpage::SetConfLimitShowLowNormalHigh(PlotOf(frame, QStringLiteral("Conf Limits")), true, kNotify);
}

// A band's section label at the first free place from (left, top) with its top-left y at most
// lastY; false (and nothing made) without room.
bool PlaceSectionLabel(CCanvasWidget& canvas, CPageSearch& search, const CellTypePageSizes& sizes, qint32 kind,
                       int left, int top, int lastY)
{
    static const char* const names[] = {"Selection Label", "Staging Label", "Other Label"};
    static const char* const texts[] = {QT_TRANSLATE_NOOP("CZV_ReportCellTypePage", "Selection Markers"),
                                        QT_TRANSLATE_NOOP("CZV_ReportCellTypePage", "Staging Markers"),
                                        QT_TRANSLATE_NOOP("CZV_ReportCellTypePage", "Other Markers")};
    search.StartAt(left, top);
    QPoint place;
    if (!search.Find(sizes.sectionLabel, lastY, place))
        return false;
    auto* label = new CDragLabel(CZV_ReportCellTypePage::tr(texts[kind - 1]), QString::fromLatin1(names[kind - 1]),
                                 QString());
    Place(canvas, label, place, sizes.sectionLabel);
    StyleSectionLabel(label, kind);
    return true;
}

}  // namespace

// --- The page -----------------------------------------------------------------------------------------

int CZV_ReportCellTypePage::ChoosePage(CZV_Report& report, CZV_CellType& cellType)
{
    CCanvasWidget* canvas = report.EnsureReportCanvas();
    if (!canvas)
        return -1;
    const QString userName = cellType.GetStringProperty(CDumbObject::kUserNameKey);
    CCanvasPage* existing = report.FindReportPage(userName);
    CAllCanvasPages* pages = canvas->GetAllCanvasPages();
    const int index = existing && pages ? pages->IndexOfChild(existing) : -1;
    if (index < 0)
        return report.AddReportPage(userName, true);

    CPromptService::ButtonChoice choice;
    choice.message.title = tr("Page Already Exists");
    choice.message.text = tr("A page already exists for the %1 cell type.  \nDo you want to replace the existing "
                             "report page with your changes or add a new page?  ")
                              .arg(userName);
    choice.message.icon = CPromptService::Icon::Question;
    choice.message.parent = cellType.GetMainWindow();
    choice.buttons = {{tr("Replace"), CPromptService::AcceptRole}, {tr("New Page"), CPromptService::RejectRole}};
    // Closing the box adds a page: nothing the user made is lost without a choice.
    if (CPromptService::Instance().ChooseButton(choice) != 0)
        return report.AddReportPage(userName, true);
    canvas->DeletePageObjects(index);
    report.ShowReportPageAt(index);
    return index;
}

void CZV_ReportCellTypePage::CreateReportPage(CZV_CellType& cellType)
{
    CZV_CellTypeMap* model = cellType.GetModelDocument();
    auto* report = dynamic_cast<CZV_Report*>(model ? model->GetReport() : nullptr);
    CCanvasWidget* canvas = report ? report->EnsureReportCanvas() : nullptr;
    if (!canvas || ChoosePage(*report, cellType) < 0)
        return;
    const qint32 snap = canvas->GetIntProperty(CCanvasWidget::kGridSnapOnKey);
    zv::ctpage::SetGridSnapOn(canvas, 0, kNotify);
    QRect page;
    if (const CDrawPageBackground* background = canvas->GetBackgroundDrawing())
        page = background->GetPageRect();
    else
        page = QRect(0, 0, qRound(8.5 * canvas->logicalDpiX()), qRound(11.0 * canvas->logicalDpiY()));
    LayOutPage(*canvas, cellType, page);
    zv::ctpage::SetGridSnapOn(canvas, snap, kNotify);
}

void CZV_ReportCellTypePage::LayOutPage(CCanvasWidget& canvas, CZV_CellType& cellType, const QRect& page)
{
    const CellTypePageSizes sizes = zv::report::CellTypePageSizesOf(page.size());
    const Profiles profiles = FlaggedProfiles(cellType);
    const QList<CZV_CellTypeZone*> stages = Stages(cellType);
    const int width = page.width();
    const int band = sizes.band;
    CPageSearch search(canvas);
    QPoint place;

    search.StartAt(page.left(), page.top());
    const bool headerFound = search.Find(sizes.header, -1, place);
    const int yh = place.y() + sizes.header.height();
    if (headerFound) {
        CDragLabel* header = MakeHeader(cellType);
        Place(canvas, header, place, sizes.header);
        StyleHeader(header);
    }

    // The tables stand at the right: from 0.75 W, the stage table carried on from the intensity
    // table, but neither so far right that a table cannot fit (a page without mat margins starts
    // at x 0 and ends where a table started at 0.75 W would).
    const int lastTableX = page.right() - sizes.table.width();
    search.StartAt(std::min(qRound(0.75 * width), lastTableX), yh);
    if (search.Find(sizes.table, -1, place)) {
        auto* table = new CDragInformationTable(QStringLiteral("Intensity Table"), QString());
        Place(canvas, table, place, sizes.table);
        FillIntensityTable(table, cellType, profiles.flagged, stages);
    }
    search.KeepStartXAtMost(lastTableX);
    if (search.Find(sizes.table, -1, place)) {
        auto* table = new CDragInformationTable(QStringLiteral("Stage Table"), QString());
        Place(canvas, table, place, sizes.table);
        FillStageTable(table, stages);
    }

    // Selection and staging bands: the staging band's lone candidate pairs with the selection
    // candidate that opened the last graph the selection band tried.
    const CZV_CellTypeParameter* opener = nullptr;
    for (qint32 kind = 1; kind <= 2; ++kind) {
        const int top = yh + (kind - 1) * band;
        if (!PlaceSectionLabel(canvas, search, sizes, kind, 0, top, top + band))
            continue;
        const QList<CZV_CellTypeParameter*>& candidates = profiles.ofKind[kind - 1];
        QVector<BandGraph> graphs = zv::report::PairCandidates(qint32(candidates.size()));
        const bool lonePaired = kind == 2 && graphs.size() == 1 && !graphs[0].IsPair() && opener;
        for (const BandGraph& graph : graphs) {
            const CZV_CellTypeParameter* x = candidates[graph.first];
            const CZV_CellTypeParameter* y = graph.IsPair() ? candidates[graph.second] : (lonePaired ? opener : nullptr);
            if (kind == 1)
                opener = x;
            search.CarryOnFromLeft();
            if (!search.Find(sizes.square, top + band, place))
                break;
            PlaceMarkerGraph(canvas, cellType, x, y, place, sizes.square, kind == 2);
        }
    }

    const int top = yh + 2 * band;
    if (PlaceSectionLabel(canvas, search, sizes, 3, 0, top, top + band)) {
        for (const CZV_CellTypeParameter* profile : profiles.ofKind[2]) {
            search.CarryOnFromLeft();
            if (!search.Find(sizes.profileGraph, top + band, place))
                break;
            PlaceProfileGraph(canvas, cellType, profile, place, sizes.profileGraph);
        }
    }
}
