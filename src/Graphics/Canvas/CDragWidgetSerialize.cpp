// The drag widget in archives and copies: the object points travel as a byte array in
// SerializeObjectPoints, which lives only while the archive is written or read.

#include "Graphics/Canvas/CDragWidget.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/CArchive.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

#include <cmath>

namespace {

constexpr int kPointStreamVersion = 8;
constexpr qint64 kBytesPerPoint = 16;
// The farthest a stored point may lie from the canvas's origin: the largest size a widget takes.
constexpr double kFarthestStoredCoordinate = 16777215.0;

}  // namespace

QByteArray CDragWidget::EncodeObjectPoints(const QList<QPointF>& points)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kPointStreamVersion);
    stream << qint32(points.size());
    for (const QPointF& p : points)
        stream << p.x() << p.y();
    return bytes;
}

QList<QPointF> CDragWidget::DecodeObjectPoints(const QByteArray& bytes, int streamVersion)
{
    QDataStream stream(bytes);
    stream.setVersion(streamVersion > 0 ? streamVersion : kPointStreamVersion);
    qint32 count = 0;
    stream >> count;
    // The count comes from a file: it must fit into the bytes that follow before anything is
    // reserved for it.
    if (stream.status() != QDataStream::Ok || count < 0 || qint64(count) * kBytesPerPoint > qint64(bytes.size()) - 4)
        return {};
    QList<QPointF> points;
    points.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        double x = 0;
        double y = 0;
        stream >> x >> y;
        // A coordinate that is no number or lies beyond any canvas is damage too (the
        // comparisons are false for not a number).
        if (stream.status() != QDataStream::Ok || !(std::abs(x) <= kFarthestStoredCoordinate)
            || !(std::abs(y) <= kFarthestStoredCoordinate))
            return {};
        points.append(QPointF(x, y));
    }
    return points;
}

void CDragWidget::PrepareSerialize(CArchive& archive)
{
    CDragObject::PrepareSerialize(archive);
    if (archive.IsStoring())
        SetByteArrayProperty(kSerializeObjectPointsKey, EncodeObjectPoints(m_objectPoints), kNotifyWhenKeyNotifies);
}

void CDragWidget::OnChildrenSerialized(CArchive& archive)
{
    CDragObject::OnChildrenSerialized(archive);
    if (archive.IsLoading()) {
        m_frozen = GetBoolProperty(kFreezeDragWidgetKey);
        m_objectPoints = DecodeObjectPoints(GetByteArrayProperty(kSerializeObjectPointsKey), archive.GetStreamVersion());
        // A canvas read from an old file or in the other page mode has its objects convert their
        // pages; visibility by page and the geometry follow what was read.
        if (GetParentObject()) {
            const CCanvasWidget* canvas = GetCanvas();
            const qint32 page = GetIntProperty(kPageNumberKey);
            if (canvas && canvas->ArePagesNeedingReset() && page != -1)
                SetIntProperty(kPageNumberKey, canvas->IsMultiPage() ? page + 1 : 0, kNotifyWhenKeyNotifies);
            ShowByPage();
        }
        RecomputeGeometry(false);
    }
    RemoveProperty(kSerializeObjectPointsKey);
}

void CDragWidget::CopyFrom(CDumbObject* source)
{
    if (auto* widget = dynamic_cast<CDragWidget*>(source)) {
        resize(widget->size());
        m_currentHandle = nullptr;
        if (!parentWidget() && widget->parentWidget())
            setParent(widget->parentWidget());
        if (!m_canvas)
            m_canvas = widget->m_canvas;
        m_displayedRect = widget->m_displayedRect;
        m_displayedOutline = widget->m_displayedOutline;
        m_objectRect = widget->m_objectRect;
        m_objectPoints = widget->m_objectPoints;
    }
    CDragObject::CopyFrom(source);
    // The angle came with the properties, unannounced: the turned outline follows it here.
    RecomputeGeometry(false);
}

void CDragWidget::OnCopied(CDumbObject* source)
{
    CDragObject::OnCopied(source);
    if (!source)
        return;
    const QString name = GetName();
    if (source->GetStringProperty(kUserNameKey) == source->GetName() && GetStringProperty(kUserNameKey) != name)
        SetStringProperty(kUserNameKey, name, kNotifyWhenKeyNotifies);
}
