// The canvas's image files: one "Save Image" routine for pages and objects (dialog or straight
// into the save folder, SVG or any writable image format), and the saving of every flagged page
// and object under a base name.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImageWriter>
#include <QtWidgets/QStatusBar>

#include <functional>
#include <memory>

namespace {

bool IsWritableFormat(const QString& format)
{
    return format == QLatin1String("svg") || QImageWriter::supportedImageFormats().contains(format.toLatin1());
}

}  // namespace

bool CCanvasWidget::SaveWidgetImage(const QString& name, const QPixmap& picture, bool showDialog, bool replace,
                                    CDragWidget* object)
{
    OnBeginOutput();
    OnEndOutput();
    return WriteImageFile(name, picture.toImage(), showDialog, replace, object);
}

bool CCanvasWidget::SaveWidgetImage(const QString& name, const QImage& picture, bool showDialog, bool replace,
                                    CDragWidget* object)
{
    return WriteImageFile(name, picture, showDialog, replace, object);
}

bool CCanvasWidget::WriteImageFile(const QString& name, const QImage& image, bool showDialog, bool replace,
                                   CDragWidget* object)
{
    const QString filters = CDragWidget::ImageFilters();
    const QString format = GetStringProperty(kCanvasSaveFormatKey);
    QString filter = CDragWidget::ImageFilterOf(format);

    QString folder = GetStringProperty(kCanvasSaveImagePathKey);
    CFileUtils::NormalizeFolderPath(folder, true);
    const qint32 subKey = object ? CDragWidget::kSavedImageSubFolderKey : kCanvasSaveImageSubFolderKey;
    CDumbObject* subOwner = object ? static_cast<CDumbObject*>(object) : static_cast<CDumbObject*>(this);
    const QString subFolder = subOwner->GetStringProperty(subKey).trimmed();
    subOwner->SetStringProperty(subKey, subFolder, kSilent);
    const bool usedSubFolder = !subFolder.isEmpty();
    if (usedSubFolder) {
        folder += subFolder;
        CFileUtils::CreateFolder(folder);
        CFileUtils::NormalizeFolderPath(folder, true);
    }
    QString fileName = name;
    CFileUtils::ReplaceInvalidFileNameChars(fileName, true, QLatin1Char('_'));
    CFileUtils::ReplaceInvalidFileNameChars(folder, false, QLatin1Char('_'));

    QString target;
    if (showDialog) {
        CPromptService::FileRequest request;
        request.mode = CPromptService::FileMode::Save;
        request.caption = tr("Save Image");
        request.folder = CFileUtils::FindExistingFolder(folder, true) + fileName;
        request.filter = filters;
        request.selectedFilter = filter;
        QString chosenFilter = filter;
        request.selectedFilterOut = &chosenFilter;
        request.parent = this;
        const QStringList chosen = CPromptService::Instance().GetFiles(request);
        target = chosen.value(0);
        filter = chosenFilter;
    } else {
        target = folder + fileName;
    }
    if (target.isEmpty())
        return false;

    // Without a filter naming it, the extension is the remembered format.
    QString extension = CDragWidget::ExtensionOfImageFilter(filter);
    if (extension.isEmpty())
        extension = format;
    if (showDialog)
        SetStringProperty(kCanvasSaveFormatKey, extension, kNotifyAlways);
    QString targetFolder = QFileInfo(target).path();
    CFileUtils::NormalizeFolderPath(targetFolder, true);
    if (targetFolder != GetStringProperty(kCanvasSaveImagePathKey) && !usedSubFolder) {
        SetStringProperty(kCanvasSaveImagePathKey, targetFolder, kNotifyAlways);
        ExchangeSettings(false, QString());
    }
    if (QFileInfo(target).suffix().toLower() != extension)
        target += QLatin1Char('.') + extension;
    if (QFileInfo::exists(target) && !replace)
        target = CFileUtils::MakeUniqueFileName(target);

    const QString shortName = QFileInfo(target).fileName();
    bool saved = false;
    QString failure;
    if (!IsWritableFormat(extension)) {
        failure = tr("Failed to save %1.  The format %2 cannot be written.").arg(shortName, extension);
    } else {
        const std::unique_ptr<CReplacingFile> file = CReplacingFile::Create(target);
        if (file->Open()) {
            QIODevice* device = file->Device();
            const bool written = extension == QLatin1String("svg")
                                     ? (object ? object->RenderToSvg(device) : SaveCanvasAsSvg(device))
                                     : image.save(device, extension.toLatin1().constData());
            if (written) {
                saved = file->Commit();
            } else {
                failure = file->DescribeFailure();
                file->Cancel();
            }
        }
        if (!saved && failure.isEmpty())
            failure = file->DescribeFailure();
    }
    if (saved) {
        if (QStatusBar* bar = updatesEnabled() ? GetStatusBar() : nullptr)
            bar->showMessage(tr("Saved %1").arg(shortName));
        return true;
    }
    // A save the user chose the file for is answered in a box; one straight into the save folder
    // (a script's, or every flagged object in turn) in the status bar and the log.
    LogMessage(QStringLiteral("Save Image: ") + failure, kLogBasic);
    if (showDialog) {
        CPromptService::Warning(this, tr("Save Image"), failure);
    } else if (QStatusBar* bar = GetStatusBar()) {
        bar->showMessage(failure);
    }
    return false;
}

void CCanvasWidget::SavePageToDisk(const QString& imageName, bool showDialog, bool replace)
{
    QPixmap page;
    if (!CurrentPageToPixmap(page, GetCopyResolution()))
        return;
    LogMessage(QStringLiteral("Canvas saved to image"), 0);
    SaveWidgetImage(imageName.isEmpty() ? QStringLiteral("Image") : imageName, page, showDialog, replace, nullptr);
}

QImage CCanvasWidget::ObjectImage(CDragWidget* object)
{
    return object->CopyResolutionImage();
}

void CCanvasWidget::SaveSelectedObjectInStandardFormat(bool showDialog)
{
    const QList<CDragWidget*> selection = GetSelection();
    if (selection.isEmpty() || !selection.first())
        return;
    CDragWidget* object = selection.first();
    LogMessage(QStringLiteral("Selected object saved to image file"), 0);
    SaveWidgetImage(object->GetStringProperty(kUserNameKey), ObjectImage(object), showDialog, true, object);
}

QList<CDragWidget*> CCanvasWidget::FlaggedObjects()
{
    // Depth-first, each object before its children.
    QList<CDragWidget*> flagged;
    const std::function<void(CSmartObject*)> visit = [&](CSmartObject* parent) {
        for (CDumbObject* child : parent->GetChildren()) {
            if (auto* widget = dynamic_cast<CDragWidget*>(child); widget && widget->GetBoolProperty(kFlagForSavingImageKey))
                flagged.append(widget);
            if (auto* smart = dynamic_cast<CSmartObject*>(child))
                visit(smart);
        }
    };
    if (CAllCanvasDragWidgets* objects = GetDragWidgetCollection())
        visit(objects);
    return flagged;
}

bool CCanvasWidget::HasFlaggedImages()
{
    return GetBoolProperty(kFlagForSavingImageKey) || !FlaggedObjects().isEmpty();
}

void CCanvasWidget::SaveFlaggedObjectsInStandardFormat(const QString& baseName, bool noDialog, bool replace)
{
    if (GetBoolProperty(kFlagForSavingImageKey)) {
        if (m_multiPage) {
            const int remembered = GetIntProperty(kCurrentPageKey);
            const int count = GetAllCanvasPages() ? int(GetAllCanvasPages()->GetChildCount()) : 0;
            for (int i = 1; i < count; ++i) {
                SetIntProperty(kCurrentPageKey, i, kNotifyAlways);
                SavePageToDisk(baseName + QStringLiteral("_Pg") + QString::number(i), !noDialog, replace);
            }
            SetIntProperty(kCurrentPageKey, remembered, kNotifyAlways);
        } else {
            SavePageToDisk(baseName, !noDialog, replace);
        }
    }
    const QList<CDragWidget*> flagged = FlaggedObjects();
    for (qsizetype k = 0; k < flagged.size(); ++k) {
        CDragWidget* object = flagged.at(k);
        const int page = object->GetIntProperty(CDragWidget::kPageNumberKey);
        if (page == -1)
            continue;
        QString name = baseName;
        if (page > 0)
            name += QStringLiteral("_Pg") + QString::number(page);
        name += QLatin1Char('_') + object->GetStringProperty(kUserNameKey);
        SaveWidgetImage(name, ObjectImage(object), k == 0 && !noDialog, replace, object);
    }
}

void CCanvasWidget::SaveFlaggedImagesToFolder(const QString& folder, const QString& baseName, bool showDialog,
                                              bool replace)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return;
    SetStringProperty(kCanvasSaveImagePathKey, info.absoluteFilePath(), kNotifyAlways);
    SaveFlaggedObjectsInStandardFormat(baseName, !showDialog, replace);
}
