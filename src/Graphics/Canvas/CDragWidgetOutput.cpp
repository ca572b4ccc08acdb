// The drag widget's pictures: output painting for print and page export, SVG, an image through
// the SVG, a pixmap at a resolution, the screen grab and the unselected painting.  Every one of
// them draws the object without handles and hover frame and leaves Selected as it was, silently.

#include "Graphics/Canvas/CDragWidget.h"

#include "Graphics/Canvas/SvgOutput.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CReplacingFile.h"
#include "Platform/LogCalls.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtSvg/QSvgGenerator>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QStatusBar>

#include <cmath>
#include <memory>

namespace {

// Halves away from zero.
int RoundAway(double value) { return int(std::round(value)); }

}  // namespace

void CDragWidget::BeginImageCapture() {}

void CDragWidget::EndImageCapture() {}

void CDragWidget::BeginCleanRendering(bool captureHooks)
{
    m_cleanSelected = GetBoolProperty(kSelectedKey);
    if (m_cleanSelected)
        SetBoolProperty(kSelectedKey, false, kSilent);
    m_cleanHoverFrame = m_hoverFrameEnabled;
    m_hoverFrameEnabled = false;
    if (captureHooks)
        BeginImageCapture();
}

void CDragWidget::EndCleanRendering(bool captureHooks)
{
    if (captureHooks)
        EndImageCapture();
    if (m_cleanSelected)
        SetBoolProperty(kSelectedKey, true, kSilent);
    m_hoverFrameEnabled = m_cleanHoverFrame;
}

void CDragWidget::PaintForOutput(QPainter* painter)
{
    if (!painter || IsBeingRemoved())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double angle = GetDoubleProperty(kRotationAngleKey);
    if (angle != 0.0) {
        const QPointF c = GetRotationCenter();
        painter->translate(c);
        painter->rotate(-angle);
        painter->translate(-c);
    }
    painter->save();
    DrawObject(painter);
    painter->restore();
    painter->restore();
}

bool CDragWidget::RenderToSvg(QIODevice* device)
{
    BeginCleanRendering(true);
    const QRectF shown = GetDisplayedRect();
    const int left = RoundAway(shown.left());
    const int top = RoundAway(shown.top());
    const int w = RoundAway(shown.width() + (shown.left() - left) / 2.0);
    const int h = RoundAway(shown.height() + (shown.top() - top) / 2.0);
    const QRect viewBox(left, top, w, h);

    QSvgGenerator generator;
    SetUpSvgGenerator(generator, device, viewBox, logicalDpiX(), GetStringProperty(kUserNameKey), GetAppInfo());
    QPainter painter;
    bool ended = false;
    if (painter.begin(&generator)) {
        PaintForOutput(&painter);
        ended = painter.end();
    }
    EndCleanRendering(true);
    return ended;
}

QImage& CDragWidget::RenderToImage(QImage& image, int dpi, QByteArray* svgText)
{
    QByteArray own;
    QByteArray* text = svgText ? svgText : &own;
    text->clear();
    {
        QBuffer buffer(text);
        buffer.open(QIODevice::WriteOnly);
        RenderToSvg(&buffer);
    }
    QSvgRenderer renderer(*text);
    const int w = int(GetDoubleProperty(kXSizeInInchesKey) * dpi);
    const int h = int(GetDoubleProperty(kYSizeInInchesKey) * dpi);
    image = QImage(std::max(w, 0), std::max(h, 0), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (!image.isNull()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, w, h));
    }
    return image;
}

QPixmap& CDragWidget::RenderToPixmap(QPixmap& pixmap, const QColor& fill, int dpi)
{
    BeginCleanRendering(true);
    const QRectF shown = GetDisplayedRect();
    double factor = 1.0;
    int w = qRound(shown.width());
    int h = qRound(shown.height());
    if (dpi != -1) {
        factor = double(dpi) / logicalDpiX();
        w = qRound(w * factor);
        h = qRound(h * factor);
    }
    pixmap = QPixmap(std::max(w, 1), std::max(h, 1));
    pixmap.fill(fill);
    {
        QPainter painter(&pixmap);
        painter.scale(factor, factor);
        const double margin = GetHandleMargin();
        painter.translate(-QPointF(pos()));
        painter.translate(-margin, -margin);
        PaintTo(&painter);
    }
    EndCleanRendering(true);
    return pixmap;
}

QPixmap CDragWidget::GrabPixmap()
{
    BeginCleanRendering(true);
    const bool updates = updatesEnabled();
    if (!updates)
        setUpdatesEnabled(true);
    const QPixmap whole = grab();
    if (!updates)
        setUpdatesEnabled(false);
    EndCleanRendering(true);
    const int margin = int(GetHandleMargin());
    const qreal ratio = whole.devicePixelRatio();
    const QRect inner(QPoint(int(margin * ratio), int(margin * ratio)),
                      QSize(int((width() - 2 * margin) * ratio), int((height() - 2 * margin) * ratio)));
    return inner.isValid() ? whole.copy(inner) : whole;
}

void CDragWidget::PaintUnselected(QPainter* painter)
{
    BeginCleanRendering(false);
    PaintTo(painter);
    EndCleanRendering(false);
}

QString CDragWidget::ImageFilters()
{
    return tr("Bitmap (*.bmp);;JPEG (*.jpg);;TIFF (*.tif);;PNG (*.png);;SVG (*.svg);;");
}

QString CDragWidget::ImageFilterOf(const QString& format)
{
    const QRegularExpression pattern(QStringLiteral("([\\w]+\\s*\\(\\*\\.") + QRegularExpression::escape(format) +
                                         QStringLiteral("\\));;"),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(ImageFilters()).captured(1);
}

QString CDragWidget::ExtensionOfImageFilter(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("^\\w+\\s*\\(\\*\\.(\\w+)\\)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(filter).captured(1);
}

bool CDragWidget::SaveImage(const QString& fileName, bool useGivenName, bool replace)
{
    QString format = GetStringProperty(kImageFormatKey);
    QString folder = GetStringProperty(kImageFilePathKey);
    CFileUtils::NormalizeFolderPath(folder, true);
    QString path = folder + fileName;
    if (useGivenName) {
        if (QFileInfo(path).suffix().compare(format, Qt::CaseInsensitive) != 0)
            path += QLatin1Char('.') + format;
        if (!replace)
            path = CFileUtils::MakeUniqueFileName(path);
    } else {
        const QString filters = ImageFilters();
        QString filter = ImageFilterOf(format);
        CPromptService::FileRequest request;
        request.mode = CPromptService::FileMode::Save;
        request.caption = tr("Save Image");
        request.folder = CFileUtils::FindExistingFolder(GetStringProperty(kImageFilePathKey), true) + fileName;
        request.filter = filters;
        request.selectedFilter = filter;
        request.selectedFilterOut = &filter;
        request.parent = this;
        path = CPromptService::Instance().GetFiles(request).value(0);
        if (path.isEmpty())
            return false;
        const QString chosen = ExtensionOfImageFilter(filter);
        if (!chosen.isEmpty()) {
            format = chosen;
            SetStringProperty(kImageFormatKey, format, kNotifyAlways);
        }
        QString chosenFolder = QFileInfo(path).path();
        CFileUtils::NormalizeFolderPath(chosenFolder, true);
        SetStringProperty(kImageFilePathKey, chosenFolder, kNotifyAlways);
    }
    const std::unique_ptr<CReplacingFile> file = CReplacingFile::Create(path);
    // A save the user chose the file for is answered in a box, one under the given name in the
    // status bar and the log.
    const auto fail = [&](const QString& failure) {
        LogMessage(QStringLiteral("Save Image: ") + failure, kLogBasic);
        if (!useGivenName)
            CPromptService::Warning(this, tr("Save Image"), failure);
        else if (QStatusBar* bar = GetStatusBar())
            bar->showMessage(failure);
        return false;
    };
    if (!file->Open())
        return fail(file->DescribeFailure());
    QIODevice* device = file->Device();
    bool written = false;
    if (format.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        written = RenderToSvg(device);
    } else {
        const CCanvasWidget* canvas = GetCanvas();
        const int dpi = canvas ? canvas->GetIntProperty(CCanvasWidget::kCanvasCopyDPIKey) : -1;
        QPixmap pixmap;
        RenderToPixmap(pixmap, format == QLatin1String("png") ? QColor(Qt::transparent) : QColor(Qt::white),
                       dpi > 0 ? dpi : -1);
        written = pixmap.save(device, format.toLatin1().constData(), 100);
    }
    if (!written) {
        const QString failure = file->DescribeFailure();
        file->Cancel();
        return fail(failure);
    }
    return file->Commit() || fail(file->DescribeFailure());
}
