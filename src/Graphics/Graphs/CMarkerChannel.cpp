// The marker strip: its markers as object children and child widgets, placed again on resize.

#include "Graphics/Graphs/CMarkerChannel.h"

#include "Graphics/DragObjects/CMarkerWidget.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CMarkerChannel, CSmartObject);

CMarkerChannel::CMarkerChannel()
    : QWidget(nullptr)
    , CSmartObject(QStringLiteral("MarkerChannel"), QString())
{
}

CMarkerChannel::CMarkerChannel(QWidget* parent, const QString& name)
    : QWidget(parent)
    , CSmartObject(name, QString())
{
    setObjectName(name);
}

CMarkerChannel::~CMarkerChannel() = default;

void CMarkerChannel::PlaceMarkers()
{
    for (CDumbObject* child : GetChildren()) {
        auto* marker = dynamic_cast<CMarkerWidget*>(child);
        if (!marker)
            continue;
        marker->UpdateTrackGeometry();
        marker->SetMarkerPosition(marker->GetDoubleProperty(CMarkerWidget::kMarkerPositionKey), false);
    }
}

QWidget* CMarkerChannel::GetAssociatedWidget() const
{
    return const_cast<CMarkerChannel*>(this);
}

void CMarkerChannel::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    auto* marker = dynamic_cast<CMarkerWidget*>(child);
    if (marker && marker->parentWidget() != this) {
        marker->setParent(this);
        marker->show();
    }
    if (marker) {
        marker->UpdateTrackGeometry();
        marker->SetMarkerPosition(marker->GetDoubleProperty(CMarkerWidget::kMarkerPositionKey), false);
    }
}

quint16 CMarkerChannel::GetClassVersion() const
{
    return 0;
}

QPixmap CMarkerChannel::GetClassIcon()
{
    return zv::ClassIcon<CMarkerChannel>();
}

QString CMarkerChannel::GetSourceFileName()
{
    return QStringLiteral("MarkerChannel");
}

void CMarkerChannel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceMarkers();
}
