// The graph's tools, the operations behind its menu entries, and its script command.

#include "Graphics/Graphs/CGraphWidget.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasResetZoomMode.h"
#include "Graphics/Canvas/CCanvasSelectionMode.h"
#include "Graphics/Canvas/CCanvasZoomMode.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Graphics/DragObjects/CDragTwoPointLine.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/IconCache.h"
#include "SmartSystem/CDataTransfer.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QToolButton>

ZV_REGISTER_ACTION(CGraphWidget, "GetPlot", CRegisterAction::USER,
                   CGraphWidget::tr("Gets a particular plot in the graph.  e.g. GetPlot(\"Dots\"); )"),
                   ZV_ACTION_HANDLER(CGraphWidget, DoGetPlot));

namespace {

struct CreationTool
{
    const char* name;
    const char* icon;
    const char* toolTip;
    const char* statusTip;
};

const CreationTool kCreationTools[] = {
    {"Label", ":/CanvasActions/Text.png", QT_TRANSLATE_NOOP("CGraphWidget", "Label"),
     QT_TRANSLATE_NOOP("CGraphWidget", "Create a label")},
    {"Arrow", ":/CanvasActions/Arrow.png", QT_TRANSLATE_NOOP("CGraphWidget", "Arrow"),
     QT_TRANSLATE_NOOP("CGraphWidget", "Create an arrow")},
    {"Ellipse", ":/CanvasActions/Ellipse.png", QT_TRANSLATE_NOOP("CGraphWidget", "Ellipse"),
     QT_TRANSLATE_NOOP("CGraphWidget", "Create an Ellipse")},
};

CDragWidget* MakePrototype(int index)
{
    switch (index) {
    case 0:
        return new CDragLabel(QStringLiteral("Text"), QStringLiteral("Label"), QString());
    case 1:
        return new CDragTwoPointLine(1, QStringLiteral("Arrow"), QString());
    default:
        return new CDragRectangle(1, QStringLiteral("Ellipse"), QString());
    }
}

}  // namespace

void CGraphWidget::MakeToolButtonCheckable(CCanvasActionMode* mode)
{
    if (QToolButton* button = m_canvas && mode ? m_canvas->FindModeButton(mode) : nullptr)
        button->setCheckable(true);
}

void CGraphWidget::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    if (!m_drawer) {
        QWidget* host = qobject_cast<CDragWidget*>(parentWidget()) ? parentWidget() : static_cast<QWidget*>(this);
        m_drawer = new CDrawerWidget(host);
        m_drawer->SetShowDrawerButtons(false);
        m_drawer->hide();
        m_drawer->SetContentWidget(toolArea);
    }
    if (!m_canvas)
        return;
    m_canvas->SetModeButtonLayout(toolLayout);
    const auto add = [&](CCanvasActionMode* mode) {
        m_canvas->AddActionMode(mode, true);
        MakeToolButtonCheckable(mode);
        return mode;
    };
    add(new CCanvasSelectionMode(QStringLiteral("Selector")));
    m_canvas->SetDefaultModeIndex(0);
    add(new CCanvasZoomMode(QStringLiteral("ZoomIn")));
    add(new CCanvasResetZoomMode(QStringLiteral("ResetZoom")));
    for (int i = 0; i < int(std::size(kCreationTools)); ++i) {
        const CreationTool& tool = kCreationTools[i];
        // The prototypes are made when a tool is first used: most graphs never draw a shape.
        auto* mode =
            new CCanvasCreationMode(QString::fromLatin1(tool.name), m_canvas, [i] { return MakePrototype(i); });
        CCanvasActionMode* action = add(mode);
        action->setIcon(zv::ResourceIcon(QString::fromLatin1(tool.icon)));
        action->setToolTip(tr(tool.toolTip));
        action->setStatusTip(tr(tool.statusTip));
    }
}

// --- Menu operations ------------------------------------------------------------------------------

void CGraphWidget::EditGraphics()
{
    LogNameValue(QStringLiteral("Edit Graphics"), GetStringProperty(kUserNameKey), kLogBasic);
    EditPlotOptions();
}

void CGraphWidget::CopyToClipboard()
{
    LogNameValue(QStringLiteral("Copy Graph"), GetStringProperty(kUserNameKey), kLogBasic);
    SendMessage(CDragWidget::COPY_TO_CLIPBOARD, kNoParameter, nullptr);
}

void CGraphWidget::SaveToDisk()
{
    LogNameValue(QStringLiteral("Save Graph to Disk"), GetStringProperty(kUserNameKey), kLogBasic);
    SendMessage(CDragWidget::SAVE_AS_IMAGE, kNoParameter, nullptr);
}

// --- Script command ---------------------------------------------------------------------------

void CGraphWidget::DoGetPlot(CDataTransfer* packet)
{
    CAllPlots* plots = GetAllPlots();
    CDumbObject* found = nullptr;
    if (const QVariant* arg = packet->GetArg(CDataTransfer::ArgName(1))) {
        const QString text = arg->toString();
        found = plots ? plots->GetChild(text) : nullptr;
        if (!found && plots) {
            // A text that names no plot is an index only when it is a number: a mistyped name
            // must not silently pick the first plot.
            bool number = false;
            const int index = text.trimmed().toInt(&number);
            if (number)
                found = plots->GetChildAt(index);
        }
    } else if (plots) {
        found = plots->GetChildAt(0);
    }
    if (found) {
        packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(found));
        return;
    }
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = tr("No such plot found.");
}
