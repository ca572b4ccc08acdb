#include "Graphics/Canvas/CScrollableFrame.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

using K = CScrollableFrame;

ZV_REGISTER_PROPERTY_KEY(K::kHorizontalScrollValueKey, "HorizontalScrollValue", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(K::kVerticalScrollValueKey, "VerticalScrollValue", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CScrollableFrame, CCanvasFrame);

namespace {

const QString kCanvasName = QStringLiteral("CanvasWidget");
const QString kBackgroundName = QStringLiteral("BackgroundDrawing");

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CScrollableFrame::CScrollableFrame()
{
    BuildScrollArea();
}

CScrollableFrame::CScrollableFrame(QWidget* parent, const QString& name, bool toolAreaOnRight,
                                   const QString& description)
    : CCanvasFrame(parent, name, toolAreaOnRight, description)
{
    BuildScrollArea();
}

CScrollableFrame::~CScrollableFrame() = default;

void CScrollableFrame::BuildScrollArea()
{
    FirstConstruction().Run([] { zv::MarkKeysNotifying({kHorizontalScrollValueKey, kVerticalScrollValueKey}); });
    SetIntProperty(kCanvasFrameTypeKey, 1, kNotifyWhenKeyNotifies);
    m_scrollArea = new QScrollArea(this);
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CScrollableFrame::HorizontalScrollChanged);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CScrollableFrame::VerticalScrollChanged);
    SetCentralWidget(m_scrollArea);
    SetBoolProperty(kShowStatusBarKey, false, kNotifyWhenKeyNotifies);
}

// --- Children -------------------------------------------------------------------------------------

void CScrollableFrame::CreateChildren()
{
    // The plain frame's canvas would sit outside the scroll area: this one is made here.
    CDragObject::CreateChildren();
    if (GetCanvasWidget())
        return;
    auto* canvas = new CCanvasWidget(m_scrollArea, kCanvasName, QString());
    canvas->SetBoolProperty(CCanvasWidget::kCanvasResizeContentsKey, false, kNotifyWhenKeyNotifies);
    AddChild(canvas);
    canvas->SetBackgroundDrawing(new CDrawPageBackground(kBackgroundName, QString()));
    m_scrollArea->setWidget(canvas);
    canvas->show();
}

void CScrollableFrame::OnChildAdded(CDumbObject* child)
{
    if (auto* canvas = dynamic_cast<CCanvasWidget*>(child)) {
        if (!canvas->parentWidget()) {
            canvas->setParent(m_scrollArea);
            m_scrollArea->setWidget(canvas);
        }
    }
    CCanvasFrame::OnChildAdded(child);
}

void CScrollableFrame::OnChildrenSerialized(CArchive& archive)
{
    CCanvasFrame::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    if (CCanvasWidget* canvas = GetCanvasWidget())
        canvas->show();
    // The canvas has its read size now: the bars take the stored place within their ranges.
    ApplyScrollValues();
}

// --- Scroll position ------------------------------------------------------------------------------

void CScrollableFrame::OnPropertyChanged(CDataTransfer* packet)
{
    // Values read from an archive move the bars too: that is how a reopened page keeps its place.
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (key && key->toInt() == kHorizontalScrollValueKey)
        m_scrollArea->horizontalScrollBar()->setValue(GetIntProperty(kHorizontalScrollValueKey));
    else if (key && key->toInt() == kVerticalScrollValueKey)
        m_scrollArea->verticalScrollBar()->setValue(GetIntProperty(kVerticalScrollValueKey));
    CCanvasFrame::OnPropertyChanged(packet);
}

void CScrollableFrame::ApplyScrollValues()
{
    const int horizontal = GetIntProperty(kHorizontalScrollValueKey);
    const int vertical = GetIntProperty(kVerticalScrollValueKey);
    UpdateScrollRanges();
    m_scrollArea->horizontalScrollBar()->setValue(horizontal);
    m_scrollArea->verticalScrollBar()->setValue(vertical);
}

void CScrollableFrame::HorizontalScrollChanged(int value)
{
    SetIntProperty(kHorizontalScrollValueKey, value, kSilent);
}

void CScrollableFrame::VerticalScrollChanged(int value)
{
    SetIntProperty(kVerticalScrollValueKey, value, kSilent);
}

void CScrollableFrame::UpdateScrollRanges()
{
    const QWidget* canvas = m_scrollArea->widget();
    if (!canvas)
        return;
    QScrollBar* horizontal = m_scrollArea->horizontalScrollBar();
    QScrollBar* vertical = m_scrollArea->verticalScrollBar();
    horizontal->setRange(0, std::max(0, canvas->width() - m_scrollArea->viewport()->width()));
    vertical->setRange(0, std::max(0, canvas->height() - m_scrollArea->viewport()->height()));
}

// --- Zoom -----------------------------------------------------------------------------------------

double CScrollableFrame::ZoomFactorForArea(const QRect& area, const QSize& viewport, double currentPercent)
{
    const double width = std::max(1, area.right() - area.left() + 1);
    const double height = std::max(1, area.bottom() - area.top() + 1);
    double factor = std::min(double(viewport.width()) / width, double(viewport.height()) / height);
    if (!(currentPercent > 0) || !std::isfinite(factor))
        return 1.0;
    const double zoom = std::clamp(currentPercent * factor, kMinimumZoom, kMaximumZoom);
    factor = zoom / currentPercent;
    return factor;
}

void CScrollableFrame::ZoomToArea(const QRect& area)
{
    CCanvasWidget* canvas = GetCanvasWidget();
    if (!canvas)
        return;
    const double percent = canvas->GetDoubleProperty(CCanvasWidget::kCanvasZoomPercentKey);
    const double factor = ZoomFactorForArea(area, m_scrollArea->viewport()->size(), percent);
    canvas->SetDoubleProperty(CCanvasWidget::kCanvasZoomPercentKey, percent * factor, kNotifyWhenKeyNotifies);
    UpdateScrollRanges();
    SetIntProperty(kHorizontalScrollValueKey, int(area.left() * factor), kNotifyWhenKeyNotifies);
    SetIntProperty(kVerticalScrollValueKey, int(area.top() * factor), kNotifyWhenKeyNotifies);
}

void CScrollableFrame::ResetZoom()
{
    if (CCanvasWidget* canvas = GetCanvasWidget())
        canvas->SetDoubleProperty(CCanvasWidget::kCanvasZoomPercentKey, 100.0, kNotifyWhenKeyNotifies);
    UpdateScrollRanges();
    SetIntProperty(kHorizontalScrollValueKey, 0, kNotifyWhenKeyNotifies);
    SetIntProperty(kVerticalScrollValueKey, 0, kNotifyWhenKeyNotifies);
}

// --- Dragging past the edge -----------------------------------------------------------------------

void CScrollableFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (QWidget* canvas = m_scrollArea->widget()) {
        const QPoint at = canvas->mapFromGlobal(event->globalPosition().toPoint());
        m_scrollArea->ensureVisible(at.x(), at.y(), kScrollMargin, kScrollMargin);
    }
    QWidget::mouseMoveEvent(event);
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CScrollableFrame::GetClassVersion() const
{
    return 0;
}

QPixmap CScrollableFrame::GetClassIcon()
{
    return zv::ClassIcon<CScrollableFrame>();
}

QString CScrollableFrame::GetSourceFileName()
{
    return QStringLiteral("ScrollableFrame");
}
