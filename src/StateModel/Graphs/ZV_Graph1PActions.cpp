// The one-parameter graph's canvas tools, its context menu and the small windows behind it.

#include "StateModel/Graphs/ZV_Graph1P.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "Platform/LogCalls.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/IconCache.h"
#include "StateModel/CanvasObjects/ZV_Drag1PRegion.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTextEdit>

namespace {

// The 16 x 16 pictures of the region and label tools.
QPixmap RegionToolPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0x20, 0x40, 0xA0), 2));
    painter.drawLine(2, 9, 14, 9);
    painter.drawLine(2, 5, 2, 13);
    painter.drawLine(14, 5, 14, 13);
    return picture;
}

QPixmap LabelToolPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(1, 3, 13, 10);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.drawText(QRect(1, 3, 14, 11), Qt::AlignCenter, QStringLiteral("A"));
    return picture;
}

}  // namespace

void CZV_Graph1P::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    CGraphWidget::CreateCanvasTools(toolArea, toolLayout);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    const auto add = [this](CCanvasActionMode* mode, const QIcon& icon, const QString& tip, const QString& status) {
        return AddCanvasTool(mode, icon, tip, status);
    };
    AddEditGraphicsTool(tr("Edit the 1P graphics"));
    add(new CCanvasCreationMode(QStringLiteral("1P Region"), canvas, new CZV_Drag1PRegion(QStringLiteral("R1"), nullptr)),
        zv::DrawnIcon(QStringLiteral("Graph1P/Region"), [](int) { return QIcon(RegionToolPicture()); }), tr("Region"),
        tr("Create a 1P region"));
    add(new CCanvasCreationMode(QStringLiteral("Rectangle"), canvas,
                                new CDragRectangle(QStringLiteral("Rectangle"), QString())),
        QIcon(), tr("Rectangle"), tr("Create a rectangle"));
    add(new CCanvasCreationMode(QStringLiteral("Label"), canvas,
                                new CDragLabel(tr("Label Text"), QStringLiteral("Label"), QString())),
        zv::DrawnIcon(QStringLiteral("Graph1P/Label"), [](int) { return QIcon(LabelToolPicture()); }), tr("Label"),
        tr("Create a label"));
}

void CZV_Graph1P::CreateContextMenuActions(qint32 modifiers)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    ClearMenuEntries(m_menuActions);
    const auto entry = [this](const QString& text, const QString& tip) { return AddMenuEntry(m_menuActions, text, tip); };
    const auto separator = [this] { AddMenuSeparator(m_menuActions); };
    connect(entry(tr("Edit Graphics..."), tr("Edit the graphics")), &QAction::triggered, this,
            &CGraphWidget::EditGraphics);
    if (auto* frame = dynamic_cast<CDragContainer*>(GetParentObject()))
        connect(entry(tr("Edit Frame..."), tr("Edit the frame")), &QAction::triggered, frame,
                &CDragWidget::EditDragWidget);
    connect(entry(tr("Optimize VLog Parameters..."),
                  tr("Find the VLog parameters that stabilize the variability defined by the graph's 1P regions.")),
            &QAction::triggered, this, &CZV_Graph1P::OptimizeVLogTransform);
    separator();
    if (CZV_Graph1PAllPlots* options = GetOptionSet()) {
        QAction* unclassified = entry(tr("Show Unclassified"), tr("Check to see the unclassified events"));
        unclassified->setCheckable(true);
        unclassified->setChecked(options->IsUnclassifiedShown());
        connect(unclassified, &QAction::toggled, this, &CZV_Graph1P::ShowUnclassifiedEvents);
    }
    separator();
    connect(entry(tr("Copy"), tr("Copy this graph to the clipboard")), &QAction::triggered, this,
            &CGraphWidget::CopyToClipboard);
    connect(entry(tr("Save..."), tr("Save a graphic of this graph to disk")), &QAction::triggered, this,
            &CGraphWidget::SaveToDisk);
    if (modifiers & Qt::AltModifier) {
        separator();
        connect(entry(tr("*Show Histogram Data..."), tr("Show all the histogram data.  Can be copied to the clipboard.")),
                &QAction::triggered, this, &CZV_Graph1P::ShowHistogramData);
        connect(entry(tr("*Show Waste Projection Data..."),
                      tr("Show all the waste projection (affected by transform) data.  Can be copied to the clipboard.")),
                &QAction::triggered, this, &CZV_Graph1P::ShowWasteProjectionData);
        connect(entry(tr("*Show Transforms..."), tr("Show the transforms.")), &QAction::triggered, this,
                &CZV_Graph1P::ShowTransforms);
    }
}

void CZV_Graph1P::ShowUnclassifiedEvents(bool checked)
{
    CZV_Graph1PAllPlots* options = GetOptionSet();
    if (!options)
        return;
    LogNameValue(QStringLiteral("1P Graph Show Unclassified Events"), checked, kLogBasic);
    options->ShowUnclassifiedPlot(checked);
    InvalidatePlots(this);
}

void CZV_Graph1P::ShowHistogramData()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!GetCellType() || !GetShownParameter() || !canvas || !canvas->GetAllPlots())
        return;
    CPromptService::Warning(GetMainWindow(), tr("Warning"), tr("Function not currently implemented"), CPromptService::Ok);
}

QString CZV_Graph1P::WasteProjectionText() const
{
    QString text = QStringLiteral("Chan\tFreq\r\n");
    CZV_CellTypeParameter* profile = GetShownParameter();
    CZV_CellTypeMap* model = GetCellType() ? GetCellType()->GetModelDocument() : nullptr;
    CZV_OtherCellType* waste = model ? model->GetWaste() : nullptr;
    CCommonParameter* entry = profile ? profile->FindDatabaseParameter(false) : nullptr;
    const QList<double>* projection = waste && entry ? waste->FindHistogram(entry->GetStringProperty(kNameKey)) : nullptr;
    if (projection)
        for (qsizetype i = 0; i < projection->size(); ++i)
            text += QStringLiteral("%1\t%2\t\r\n").arg(i).arg((*projection)[i], 0, 'g');
    return text;
}

void CZV_Graph1P::ShowWasteProjectionData()
{
    CZV_CellTypeParameter* profile = GetShownParameter();
    if (!GetCellType() || !profile || !profile->FindDatabaseParameter(false))
        return;
    LogMessage(QStringLiteral("1P Graph Show Waste Projection"), kLogBasic);
    QDialog dialog(GetMainWindow());
    dialog.setWindowTitle(tr("Unclassified Projection for Param: %1").arg(profile->GetStringProperty(kNameKey)));
    auto* layout = new QHBoxLayout(&dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    auto* box = new QTextEdit(&dialog);
    box->setPlainText(WasteProjectionText());
    layout->addWidget(box);
    CPromptService::Instance().ExecDialog(&dialog);
}

void CZV_Graph1P::ShowTransforms()
{
    LogMessage(QStringLiteral("1P Graph Show Transforms"), kLogBasic);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->GetXTransform().Edit(false, GetMainWindow());
    canvas->GetYTransform().Edit(false, GetMainWindow());
}
