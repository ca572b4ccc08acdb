// The picture object: drawing, fitting, copying, reset and the pixmap's way through archives.

#include "Graphics/DragObjects/CDragBitmap.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtGui/QPainter>

ZV_REGISTER_PROPERTY_KEY(CDragBitmap::kSerializePixmapDataKey, "SerializePixmapData", PropertyType::ByteArray,
                         QByteArray());

ZV_REGISTER_CLASS(CDragBitmap, CDragRectangle);

CDragBitmap::CDragBitmap()
    : CDragRectangle(kRectangle, QStringLiteral("Drag Bitmap"), QString())
{
    SetUpBitmap();
}

CDragBitmap::CDragBitmap(const QPixmap& pixmap)
    : CDragRectangle(kRectangle, QStringLiteral("Drag Bitmap"), QString())
{
    SetUpBitmap();
    m_pixmap = pixmap;
}

void CDragBitmap::SetUpBitmap()
{
    RemoveEditPropertyItem(kShapeTypeKey);
    SetIntProperty(kPenStyleKey, Qt::NoPen, kNotifyWhenKeyNotifies);
    SetIntProperty(kFillStyleKey, Qt::NoBrush, kNotifyWhenKeyNotifies);
}

void CDragBitmap::SetPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    DropPicture();
    update();
}

void CDragBitmap::FitToPixmap()
{
    if (m_pixmap.isNull())
        SetSize(kEmptySize, kEmptySize);
    else
        SetSize(m_pixmap.width(), m_pixmap.height());
}

QByteArray CDragBitmap::EncodePixmap(const QPixmap& pixmap, int streamVersion)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << pixmap;
    return bytes;
}

const QByteArray& CDragBitmap::EncodedPixmap(int streamVersion)
{
    if (m_encodedVersion != streamVersion || m_encodedKey != m_pixmap.cacheKey()) {
        m_encoded = EncodePixmap(m_pixmap, streamVersion);
        m_encodedKey = m_pixmap.cacheKey();
        m_encodedVersion = streamVersion;
    }
    return m_encoded;
}

QPixmap CDragBitmap::DecodePixmap(const QByteArray& bytes, int streamVersion, bool* ok)
{
    QPixmap pixmap;
    QDataStream stream(bytes);
    stream.setVersion(streamVersion);
    stream >> pixmap;
    const bool good = stream.status() == QDataStream::Ok;
    if (!good)
        pixmap = QPixmap();
    if (ok)
        *ok = good;
    return pixmap;
}

void CDragBitmap::DrawObject(QPainter* painter)
{
    CDragRectangle::DrawObject(painter);
    if (m_pixmap.isNull()) {
        painter->drawRect(GetObjectRect());
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawPixmap(ToWholePixels(GetObjectRect()), m_pixmap);
    painter->restore();
}

void CDragBitmap::CopyFrom(CDumbObject* source)
{
    CDragRectangle::CopyFrom(source);
    if (auto* bitmap = dynamic_cast<CDragBitmap*>(source))
        m_pixmap = bitmap->m_pixmap;
    DropPicture();
}

void CDragBitmap::ResetPropertiesToDefaults()
{
    CDragRectangle::ResetPropertiesToDefaults();
    SetIntProperty(kPenStyleKey, Qt::NoPen, kNotifyWhenKeyNotifies);
    SetIntProperty(kFillStyleKey, Qt::NoBrush, kNotifyWhenKeyNotifies);
}

void CDragBitmap::PrepareSerialize(CArchive& archive)
{
    CDragRectangle::PrepareSerialize(archive);
    if (archive.IsStoring())
        SetByteArrayProperty(kSerializePixmapDataKey, EncodedPixmap(CArchive::kStreamVersion), kNotifyWhenKeyNotifies);
}

void CDragBitmap::OnChildrenSerialized(CArchive& archive)
{
    if (archive.IsLoading()) {
        bool ok = true;
        const QByteArray bytes = GetByteArrayProperty(kSerializePixmapDataKey);
        m_pixmap = bytes.isEmpty() ? QPixmap() : DecodePixmap(bytes, archive.GetStreamVersion(), &ok);
        if (!ok)
            LogMessage(GetStringProperty(kUserNameKey) + QStringLiteral(": the stored picture could not be read"),
                       kLogBasic);
        DropPicture();
    }
    RemoveProperty(kSerializePixmapDataKey);
    CDragRectangle::OnChildrenSerialized(archive);
}

quint16 CDragBitmap::GetClassVersion() const
{
    return 0;
}

QPixmap CDragBitmap::GetClassIcon()
{
    return zv::ClassIcon<CDragBitmap>();
}

QString CDragBitmap::GetSourceFileName()
{
    return QStringLiteral("DragBitmap");
}
