#pragma once
// The picture object of the canvas: a rectangle without outline or fill that draws its pixmap
// stretched over the object rectangle (the aspect ratio is not kept), or, with an empty pixmap,
// only the rectangle as a placeholder.  The canvas makes one for every pasted or dropped image
// and fits it to the image.
//
// The pixmap travels in the saved object as SerializePixmapData (a data stream of the archive's
// version), which exists only while the object is written or read.  A stored picture larger than
// kMaxPicturePixels is refused from its header, before any pixel is decoded, and bytes that do
// not decode leave the pixmap empty too: either way the object keeps its place without picture,
// and the user is told which picture was lost and why (a box through the prompt service, and the
// log).  The encoded bytes are kept between saves while the pixmap stays the same.

#include "Graphics/Canvas/PictureLimits.h"
#include "Graphics/DragObjects/CDragRectangle.h"

#include <QtGui/QPixmap>

class CDragBitmap : public CDragRectangle
{
    Q_OBJECT
    ZV_CLASS(CDragBitmap)

public:
    static constexpr qint32 kSerializePixmapDataKey = zv::KeyIdOf("SerializePixmapData");
    // Size of an object without picture, in pixels.
    static constexpr int kEmptySize = 100;
    // The most pixels a stored picture may have.
    static constexpr qint64 kMaxPicturePixels = zv::canvas::kMaxPicturePixels;

    CDragBitmap();
    explicit CDragBitmap(const QPixmap& pixmap);

    const QPixmap& GetPixmap() const { return m_pixmap; }
    // Replaces the picture (the canvas reaches it by name, as it makes bitmaps by class name).
    Q_INVOKABLE void SetPixmap(const QPixmap& pixmap);
    // Gives the object the pixmap's size in pixels (kEmptySize square without a picture).
    Q_INVOKABLE void FitToPixmap();

    // The pixmap as stored, and back: an empty pixmap, with ok false and the reason in one
    // sentence, for bytes that do not decode or a picture of more than kMaxPicturePixels (which
    // is refused from its header alone).
    static QByteArray EncodePixmap(const QPixmap& pixmap, int streamVersion);
    static QPixmap DecodePixmap(const QByteArray& bytes, int streamVersion, bool* ok = nullptr,
                                QString* reason = nullptr);

    void DrawObject(QPainter* painter) override;
    void CopyFrom(CDumbObject* source) override;
    void ResetPropertiesToDefaults() override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpBitmap();
    // EncodePixmap of the current pixmap, kept until the pixmap changes: a document saved again
    // and again does not encode the same picture at every save.
    const QByteArray& EncodedPixmap(int streamVersion);

    QPixmap m_pixmap;
    QByteArray m_encoded;
    qint64 m_encodedKey = 0;  // the pixmap's cache key when it was encoded
    int m_encodedVersion = -1;
};
