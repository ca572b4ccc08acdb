// The model graph's tools, its context menu and the operations behind them, among them the text
// of the chi distributions under the mouse.

#include "StateModel/Graphs/ZV_ModelGraph.h"

#include "ActionSystem/CCommandProcessor.h"
#include "Platform/LogCalls.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasEditMode.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/IconCache.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegion.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct RegionTool
{
    const char* mode;
    const char* templateName;
    qint32 shape;
    const char* toolTip;
    const char* statusTip;
};

const RegionTool kRegionTools[] = {
    {"Custom Region", "R1", 0, QT_TRANSLATE_NOOP("CZV_ModelGraph", "Create custom 2P region"),
     QT_TRANSLATE_NOOP("CZV_ModelGraph", "Create custom 2P region")},
    {"Rectangle Region", "R2", 1, QT_TRANSLATE_NOOP("CZV_ModelGraph", "Create rectangle region"),
     QT_TRANSLATE_NOOP("CZV_ModelGraph", "Create rectangle 2P region")},
    {"Ellipse Region", "R3", 2, QT_TRANSLATE_NOOP("CZV_ModelGraph", "Create ellipse region"),
     QT_TRANSLATE_NOOP("CZV_ModelGraph", "Create ellipse 2P region")},
};

// The 16 x 16 tool picture of a region on the heat map: a yellow shape outlined in dark blue.
QIcon HeatMapRegionIcon(qint32 shape)
{
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0x10, 0x20, 0x90), 1.2));
    painter.setBrush(QColor(0xF0, 0xD0, 0x20));
    if (shape == 1) {
        painter.drawRect(QRectF(1.5, 2.5, 13, 11));
    } else if (shape == 2) {
        painter.drawEllipse(QRectF(1.5, 2.5, 13, 11));
    } else {
        const QPointF outline[] = {{1.5, 9.5}, {5.5, 1.5}, {8.5, 6.5}, {14.5, 3.5}, {11.5, 14.5}, {4.5, 12.5}};
        painter.drawPolygon(outline, 6);
    }
    painter.end();
    return QIcon(QPixmap::fromImage(picture));
}

}  // namespace

void CZV_ModelGraph::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    CGraphWidget::CreateCanvasTools(toolArea, toolLayout);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    const auto add = [&](CCanvasActionMode* mode, const QIcon& icon, const QString& tip, const QString& status) {
        canvas->AddActionMode(mode, true);
        mode->setIcon(icon);
        mode->setToolTip(tip);
        mode->setStatusTip(status);
        MakeToolButtonCheckable(mode);
        return mode;
    };
    CCanvasActionMode* edit = add(new CCanvasEditMode(QStringLiteral("Edit Graphics"), canvas, this, false),
                                  zv::ResourceIcon(QStringLiteral(":CanvasActions/Edit.png")), tr("Edit Graphics"),
                                  tr("Press to edit the graphics."));
    canvas->SetDoubleClickMode(edit);
    for (const RegionTool& tool : kRegionTools) {
        auto* prototype = new CZV_Drag2PRegion(QString::fromLatin1(tool.templateName), tool.shape, nullptr);
        const QIcon icon = zv::DrawnIcon(QStringLiteral("ModelGraph/Region/%1").arg(tool.shape), HeatMapRegionIcon,
                                         tool.shape);
        add(new CCanvasCreationMode(QString::fromLatin1(tool.mode), canvas, prototype), icon, tr(tool.toolTip),
            tr(tool.statusTip));
    }
}

void CZV_ModelGraph::CreateContextMenuActions(qint32 modifiers)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->ClearContextMenuItems();
    canvas->UpdateActionStates();
    for (QAction* old : std::as_const(m_menuActions)) {
        canvas->removeAction(old);
        old->deleteLater();
    }
    m_menuActions.clear();
    const auto entry = [&](const QString& text, const QString& tip) {
        auto* action = new QAction(text, this);
        action->setStatusTip(tip);
        canvas->addAction(action);
        m_menuActions.append(action);
        return action;
    };
    const auto separator = [&] {
        auto* action = new QAction(this);
        action->setSeparator(true);
        canvas->addAction(action);
        m_menuActions.append(action);
    };
    connect(entry(tr("Edit Graphics..."), tr("Edit the parameter graphics.")), &QAction::triggered, this,
            &CZV_ModelGraph::EditParameterGraphics);
    if (auto* frame = dynamic_cast<CDragContainer*>(GetParentObject()))
        connect(entry(tr("Edit Frame..."), tr("Edit the frame.")), &QAction::triggered, frame,
                &CDragWidget::EditDragWidget);
    separator();
    QAction* rare = entry(tr("Show Rare Populations"),
                          tr("Check to show rare populations. Sets the probability of exclusion to 0."));
    rare->setCheckable(true);
    if (CZV_CellType* cellType = GetCellType())
        rare->setChecked(cellType->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey) == 0.0);
    rare->setEnabled(!CCommandProcessor::IsScriptRunning());
    connect(rare, &QAction::triggered, this, &CZV_ModelGraph::ShowRarePopulations);
    separator();
    connect(entry(tr("Copy"), tr("Copy the graphics from the containing draggable object to the clipboard.")),
            &QAction::triggered, this, &CGraphWidget::CopyToClipboard);
    connect(entry(tr("Save..."), tr("Save the graphics from the containing draggable object to disk at the DPI and "
                                    "format specified in the canvas.")),
            &QAction::triggered, this, &CGraphWidget::SaveToDisk);
    connect(entry(tr("Save (no axes)..."),
                  tr("Save the plot graphics to disk at the DPI and format specified in the canvas.")),
            &QAction::triggered, this, &CZV_ModelGraph::SavePlotImageToDisk);
    if (modifiers & Qt::AltModifier) {
        separator();
        connect(entry(tr("*Show Chi Distributions..."), tr("Show the chi distributions at the current position.")),
                &QAction::triggered, this, &CZV_ModelGraph::ShowChiDistributionAtCurrentPosition);
    }
}

void CZV_ModelGraph::ShowRarePopulations(bool bShowRarePopulations)
{
    LogNameValue(QStringLiteral("Show Rare Populations"), bShowRarePopulations, kLogBasic);
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    if (bShowRarePopulations)
        cellType->ShowRarePopulations(true);
    else
        cellType->HideRarePopulations(true);
}

int CZV_ModelGraph::EditParameterGraphics()
{
    LogNameValue(QStringLiteral("Edit Model Parameter Graphics"), GetStringProperty(kUserNameKey), kLogBasic);
    CPlotsWidget* canvas = GetPlotsWidget();
    return canvas ? canvas->Edit(true, nullptr) : 0;
}

void CZV_ModelGraph::SavePlotImageToDisk()
{
    LogNameValue(QStringLiteral("Model Graph Save Plot Image To Disk"), GetStringProperty(kUserNameKey), kLogBasic);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    const QPixmap picture = canvas->GrabWidgetPixmap();
    canvas->SaveWidgetImage(GetStringProperty(kNameKey), picture, true, false, nullptr);
}

bool CZV_ModelGraph::ChiDistributionAt(double stateValue, QString& title, QString& text)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = GetCellTypeTable();
    if (!cellType || !table || m_observed.GetRows() != kBins || m_observed.GetCols() != kBins)
        return false;
    const double h = table->ChiHistogramScale();
    if (h == 0)
        return false;
    CTransformation* x = m_binX.AcquireTransformation();
    CTransformation* y = m_binY.AcquireTransformation();
    bool shown = false;
    if (x && y) {
        const double resolution = std::max(2, cellType->GetIntProperty(CZV_CellType::kStateResolutionKey));
        const double range = std::max(1.0, cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey));
        const double position = std::clamp(stateValue * resolution / range, 0.0, resolution);
        const int state = std::isnan(position) ? 0 : int(position);
        // The counts shown are those of the grid column the event pass put this state value in.
        const double bin = x->LinearToScale(stateValue);
        const int column = std::clamp(std::isnan(bin) ? 0 : int(std::clamp(bin, -1.0, double(kBins))), 0, kBins - 1);
        const int k = std::max(1, table->GetClassifyingCount());
        const double critical = zv::modelgraph::CriticalChi(table->GetExclusionThreshold());
        const double match = zv::modelgraph::MatchChi(critical, k);
        const zv::modelgraph::ChiAxis axis = zv::modelgraph::MakeChiAxis(*y, k, h, critical, match);
        std::array<double, kBins> counts{};
        for (int j = 0; j < kBins; ++j)
            counts[size_t(j)] = m_observed[j][column];
        title = tr("Chi Distributions at %1 state.").arg(state);
        text = zv::modelgraph::ChiDistributionText(state, axis, critical, match, counts);
        shown = true;
    }
    if (x)
        m_binX.ReleaseTransformation();
    if (y)
        m_binY.ReleaseTransformation();
    return shown;
}

QDialog* CZV_ModelGraph::NewChiDistributionDialog(const QString& title, const QString& text, QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("ChiDistributions"));
    dialog->setWindowTitle(title);
    auto* layout = new QHBoxLayout(dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    auto* editor = new QPlainTextEdit(dialog);
    editor->setObjectName(QStringLiteral("ChiText"));
    // One row per line: tab-separated columns read badly when wrapped.
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setPlainText(text);
    layout->addWidget(editor);
    dialog->resize(640, 480);
    return dialog;
}

void CZV_ModelGraph::ShowChiDistributionAtCurrentPosition()
{
    LogNameValue(QStringLiteral("Model Graph Show Chi Distribution At Current Position"),
                 GetStringProperty(kUserNameKey), kLogBasic);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    const QPoint cursor = canvas->mapFromGlobal(QCursor::pos());
    CSmartTransform& xTransform = canvas->GetXTransform();
    CTransformation* x = xTransform.AcquireTransformation();
    if (!x)
        return;
    const double stateValue = x->ScaleToLinear(cursor.x());
    xTransform.ReleaseTransformation();
    QString title;
    QString text;
    if (!ChiDistributionAt(stateValue, title, text))
        return;
    const std::unique_ptr<QDialog> dialog(NewChiDistributionDialog(title, text, CUtils::GetMainWindow()));
    CPromptService::Instance().ExecDialog(dialog.get());
}
