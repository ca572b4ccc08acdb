// The plot container's background image: the "Open Image..." and "Clear Image..." actions, the
// state of the clear button, and the image's stored form in BackgroundImageData.

#include "Graphics/Graphs/CAllPlots.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>

void CAllPlots::OnActionProperty(qint32 propertyId)
{
    if (propertyId == kOpenBackgroundImageKey)
        OpenBackgroundImage();
    else if (propertyId == kClearBackgroundImageKey)
        ClearBackgroundImage();
    else
        CSmartObject::OnActionProperty(propertyId);
}

void CAllPlots::OpenBackgroundImage()
{
    const QString folder = CFileUtils::FindExistingFolder(GetStringProperty(kOpenBackgroundImagePathKey), true);
    QWidget* parent = GetPlotsWidget();
    const QString path = CPromptService::OpenFileName(
        parent, tr("Open Image"), folder, tr("Bitmap (*.bmp);;JPEG (*.jpg);;PNG (*.png);;GIF (*.gif);;"));
    if (path.isEmpty())
        return;
    const bool loaded = LoadBackgroundImage(path);
    const QString text = loaded ? tr("%1 was successfully opened from disk.")
                                : tr("%1 was NOT successfully opened from disk.  Make sure image is an acceptable "
                                     "format (see filters).");
    CPromptService::Information(parent, tr("Open Image Status"), text.arg(path), CPromptService::Ok);
}

bool CAllPlots::LoadBackgroundImage(const QString& path)
{
    // The format is taken from the file's contents; the reader's allocation limit keeps a crafted
    // file from asking for a huge image.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    auto image = std::make_unique<QImage>(reader.read());
    if (image->isNull())
        return false;
    m_backgroundImage = std::move(image);
    NotifyPropertyState(kClearBackgroundImageKey, true);
    SetStringProperty(kOpenBackgroundImagePathKey, QFileInfo(path).absolutePath(), kNotifyWhenKeyNotifies);
    CGraphUtils::UpdateWidget(GetPlotsWidget());
    return true;
}

void CAllPlots::ClearBackgroundImage()
{
    m_backgroundImage.reset();
    // The stored bytes go as well: a cleared image must not return after a save and a reopen.
    RemoveProperty(kBackgroundImageDataKey);
    NotifyPropertyState(kClearBackgroundImageKey, false);
}

void CAllPlots::PrepareForEdit()
{
    CSmartObject::PrepareForEdit();
    NotifyPropertyState(kClearBackgroundImageKey, m_backgroundImage != nullptr);
    SetModified(false);
}

QByteArray CAllPlots::EncodeImage(const QImage& image, int streamVersion)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << image;
    return bytes;
}

QImage CAllPlots::DecodeImage(const QByteArray& bytes, int streamVersion)
{
    QImage image;
    QDataStream stream(bytes);
    stream.setVersion(streamVersion);
    stream >> image;
    if (stream.status() != QDataStream::Ok)
        return QImage();
    return image;
}

void CAllPlots::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsStoring() && m_backgroundImage && !m_backgroundImage->isNull())
        SetByteArrayProperty(kBackgroundImageDataKey, EncodeImage(*m_backgroundImage, archive.GetStreamVersion()),
                             kNotifyWhenKeyNotifies);
}

void CAllPlots::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    const QByteArray bytes = GetByteArrayProperty(kBackgroundImageDataKey);
    if (!bytes.isEmpty()) {
        QImage image = DecodeImage(bytes, archive.GetStreamVersion());
        if (image.isNull()) {
            // Damaged bytes: no image, and none written back on the next save.
            LogMessage(GetStringProperty(kUserNameKey) + QStringLiteral(": the stored background image could not be read"),
                       kLogBasic);
            RemoveProperty(kBackgroundImageDataKey);
        } else {
            m_backgroundImage = std::make_unique<QImage>(std::move(image));
            NotifyPropertyState(kClearBackgroundImageKey, true);
        }
    }
    // The container keeps the name it was saved with; one stored without a name takes its own.
    if (!HasProperty(kUserNameKey))
        SetStringProperty(kUserNameKey, tr("General"), kSilent);
}
