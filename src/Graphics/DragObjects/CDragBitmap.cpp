// The picture object: drawing, fitting, copying, reset and the pixmap's way through archives.

#include "Graphics/DragObjects/CDragBitmap.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtGui/QImageReader>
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

namespace {

// The size a stored picture claims in its header, without decoding it; invalid when the bytes
// hold no picture header.  Streams of version 5 and later put a 32-bit "not null" mark in front
// of the PNG bytes, earlier ones none.
QSize ClaimedPictureSize(const QByteArray& bytes, int streamVersion)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QSize();
    if (streamVersion >= 5) {
        QDataStream stream(&buffer);
        stream.setVersion(streamVersion);
        qint32 notNull = 0;
        stream >> notNull;
        if (stream.status() != QDataStream::Ok || notNull == 0)
            return QSize();
    }
    QImageReader reader(&buffer, streamVersion == 1 ? "bmp" : "png");
    return reader.size();
}

}  // namespace

QPixmap CDragBitmap::DecodePixmap(const QByteArray& bytes, int streamVersion, bool* ok, QString* reason)
{
    const auto refuse = [&](const QString& why) {
        if (ok)
            *ok = false;
        if (reason)
            *reason = why;
        return QPixmap();
    };
    const QSize claimed = ClaimedPictureSize(bytes, streamVersion);
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > kMaxPicturePixels) {
        return refuse(tr("It claims %1 x %2 pixels, more than the %3 pixels a picture may have.")
                          .arg(claimed.width())
                          .arg(claimed.height())
                          .arg(kMaxPicturePixels));
    }
    QPixmap pixmap;
    QDataStream stream(bytes);
    stream.setVersion(streamVersion);
    stream >> pixmap;
    if (stream.status() != QDataStream::Ok)
        return refuse(tr("Its bytes are damaged and do not decode."));
    if (ok)
        *ok = true;
    if (reason)
        reason->clear();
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
        QString reason;
        const QByteArray bytes = GetByteArrayProperty(kSerializePixmapDataKey);
        m_pixmap = bytes.isEmpty() ? QPixmap() : DecodePixmap(bytes, archive.GetStreamVersion(), &ok, &reason);
        if (!ok) {
            const QString name = GetStringProperty(kUserNameKey).isEmpty() ? GetName() : GetStringProperty(kUserNameKey);
            LogMessage(name + QStringLiteral(": the stored picture could not be read: ") + reason, kLogBasic);
            CPromptService::Warning(CUtils::GetMainWindow(), tr("Picture Not Read"),
                                    tr("The picture of \"%1\" was not read.  %2\n\nThe object keeps its place "
                                       "without its picture.")
                                        .arg(name, reason));
        }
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
