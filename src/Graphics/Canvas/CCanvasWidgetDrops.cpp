// The canvas's page-number footer, and the labels and pictures it makes from dropped and pasted
// data.  The concrete classes are made by class name through the class registry and set up by
// their keys, so that the canvas does not depend on the shapes.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/PictureLimits.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QMimeData>
#include <QtGui/QCursor>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPixmap>

#include <cmath>

namespace {

const QString kPageNumberName = QStringLiteral("DragPageNumber");
constexpr qint32 kLabelTextKey = zv::KeyIdOf("LabelText");
constexpr qint32 kLabelColorKey = zv::KeyIdOf("LabelColor");
constexpr qint32 kLabelCenterKey = zv::KeyIdOf("LabelCenter");
constexpr qint32 kLabelFontKey = zv::KeyIdOf("LabelFont");
constexpr qint32 kFillStyleKey = zv::KeyIdOf("FillStyle");
constexpr qint32 kPenStyleKey = zv::KeyIdOf("PenStyle");

}  // namespace

CDragWidget* CCanvasWidget::MakeDragObject(const char* className) const
{
    bool found = false;
    const qint32 id = CIdentificationSystem::FindClassId(QString::fromLatin1(className), &found);
    if (!found)
        return nullptr;
    CIdentificationSystem* made = CIdentificationSystem::CreateObject(id);
    auto* object = dynamic_cast<CDragWidget*>(made);
    if (!object)
        delete made;
    return object;
}

// --- Page-number footer ---------------------------------------------------------------------------

CDragWidget* CCanvasWidget::GetPageNumberLabel() const
{
    return FindDragWidgetByName(kPageNumberName);
}

void CCanvasWidget::EnsurePageNumberLabel()
{
    CDragWidget* label = GetPageNumberLabel();
    if (!label) {
        label = MakeDragObject("CDragLabel");
        if (!label)
            return;
        label->SetStringProperty(kNameKey, kPageNumberName, kRename);
        label->SetStringProperty(kUserNameKey, kPageNumberName, kSilent);
        label->SetStringProperty(kLabelTextKey, tr("Page %1").arg(1), kNotifyWhenKeyNotifies);
        label->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        label->SetIntProperty(CDragWidget::kPageNumberKey, -1, kSilent);
        label->SetUIntProperty(kLabelColorKey, 0xFF777777u, kNotifyWhenKeyNotifies);
        label->SetBoolProperty(kLabelCenterKey, true, kNotifyWhenKeyNotifies);
        label->SetIntProperty(kFillStyleKey, 0, kNotifyWhenKeyNotifies);
        label->SetIntProperty(kPenStyleKey, 0, kNotifyWhenKeyNotifies);
        if (!AddDragWidget(label, false))
            return;
    }
    if (CDrawPageBackground* background = GetBackgroundDrawing()) {
        const double h = QFontMetrics(label->GetFontProperty(kLabelFontKey)).lineSpacing();
        const QRect margins = background->GetMarginRect();
        label->MoveTo(QPointF(margins.left(), margins.bottom() - 1.5 * h));
        label->SetSize(margins.right() - margins.left() + 1, 1.5 * h);
    }
    SetBoolProperty(kShowPageNumberKey, m_multiPage, kNotifyWhenKeyNotifies);
}

void CCanvasWidget::UpdatePageNumberLabel()
{
    CDragWidget* label = GetPageNumberLabel();
    if (!label)
        return;
    const bool shown = GetBoolProperty(kShowPageNumberKey) && m_multiPage;
    label->SetIntProperty(CDragWidget::kPageNumberKey, shown ? 0 : -1, kNotifyWhenKeyNotifies);
    const int page = GetIntProperty(kCurrentPageKey);
    label->SetStringProperty(kLabelTextKey, page == 0 ? tr("Master") : tr("Page %1").arg(page),
                             kNotifyWhenKeyNotifies);
}

// --- Drops ----------------------------------------------------------------------------------------

void CCanvasWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (isEnabled() && acceptDrops() && CanAcceptDrop(event->mimeData()))
        event->acceptProposedAction();
}

void CCanvasWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (isEnabled() && acceptDrops() && CanAcceptDrop(event->mimeData()))
        event->acceptProposedAction();
}

void CCanvasWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!isEnabled() || !acceptDrops() || !CanAcceptDrop(data))
        return;
    const QPoint at = event->position().toPoint();
    if (data->hasImage())
        DropImage(qvariant_cast<QImage>(data->imageData()), at);
    else
        DropText(data->text(), at);
    event->acceptProposedAction();
}

CDragWidget* CCanvasWidget::MakePicture(const QImage& image)
{
    // A picture the document could not read back once saved is not placed at all.
    if (qint64(image.width()) * image.height() > zv::canvas::kMaxPicturePixels) {
        LogMessage(QStringLiteral("A picture of %1 x %2 pixels was not placed on the canvas")
                       .arg(image.width())
                       .arg(image.height()),
                   kLogBasic);
        CPromptService::Warning(this, tr("Picture Not Placed"),
                                tr("The picture is not placed: it has %1 x %2 pixels, more than the %3 pixels "
                                   "a picture may have.")
                                    .arg(image.width())
                                    .arg(image.height())
                                    .arg(zv::canvas::kMaxPicturePixels));
        return nullptr;
    }
    CDragWidget* bitmap = MakeDragObject("CDragBitmap");
    if (!bitmap)
        return nullptr;
    QMetaObject::invokeMethod(bitmap, "SetPixmap", Q_ARG(QPixmap, QPixmap::fromImage(image)));
    return AddDragWidget(bitmap, true);
}

CDragWidget* CCanvasWidget::MakeTextLabel(const QString& name, const QString& text)
{
    CDragWidget* label = MakeDragObject("CDragLabel");
    if (!label)
        return nullptr;
    label->SetStringProperty(kNameKey, name, kRename);
    label->SetStringProperty(kUserNameKey, name, kSilent);
    label->SetStringProperty(kLabelTextKey, text, kNotifyWhenKeyNotifies);
    return label;
}

CDragWidget* CCanvasWidget::DropImage(const QImage& image, const QPoint& at)
{
    LogMessage(QStringLiteral("Image dropped to the canvas"), kLogBasic);
    CDragWidget* bitmap = MakePicture(image);
    if (!bitmap)
        return nullptr;
    bitmap->MoveTo(QPointF(at));
    QMetaObject::invokeMethod(bitmap, "FitToPixmap");
    return bitmap;
}

CDragWidget* CCanvasWidget::DropText(const QString& text, const QPoint& at)
{
    LogMessage(QStringLiteral("Text dropped to the canvas"), kLogBasic);
    CDragWidget* label = MakeTextLabel(QStringLiteral("DroppedText"), text);
    if (!label)
        return nullptr;
    const QFontMetrics metrics(label->GetFontProperty(kLabelFontKey));
    const QRect bounds = metrics.boundingRect(text);
    if (!AddDragWidget(label, true))
        return nullptr;
    label->MoveTo(QPointF(at));
    const int pad = 2 * metrics.averageCharWidth();
    label->SetSize(pad + bounds.width(), pad + bounds.height());
    return label;
}

// --- Paste makers ---------------------------------------------------------------------------------

void CCanvasWidget::PlaceNewObject(CDragWidget* object)
{
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    const QRect g = geometry();
    const QRect visible(0, 0, g.x() + g.width(), g.y() + g.height());
    if (visible.contains(cursor))
        object->MoveTo(QPointF(cursor));
    else
        object->MoveTo(QPointF(logicalDpiX() / 4 - g.x(), logicalDpiY() / 4 - g.y()));
}

CDragWidget* CCanvasWidget::PasteTextLabel(const QString& text)
{
    LogMessage(QStringLiteral("Text pasted to the canvas"), kLogBasic);
    CDragWidget* label = MakeTextLabel(QStringLiteral("Label"), text);
    if (!label)
        return nullptr;
    const QFontMetrics metrics(label->GetFontProperty(kLabelFontKey));
    const QRect area = geometry();
    const QRect bounds = metrics.boundingRect(area, int(Qt::AlignCenter | Qt::TextWordWrap), text);
    const QSizeF size = area.contains(bounds)
                            ? QSizeF(2 * metrics.averageCharWidth() + bounds.width(),
                                     metrics.ascent() + metrics.descent() + bounds.height())
                            : QSizeF(std::round(width() / 4.0), std::round(height() / 4.0));
    if (!AddDragWidget(label, true))
        return nullptr;
    label->SetSize(size.width(), size.height());
    PlaceNewObject(label);
    return label;
}

CDragWidget* CCanvasWidget::PastePicture(const QImage& image)
{
    LogMessage(QStringLiteral("Image pasted to the canvas"), kLogBasic);
    CDragWidget* bitmap = MakePicture(image);
    if (!bitmap)
        return nullptr;
    PlaceNewObject(bitmap);
    QMetaObject::invokeMethod(bitmap, "FitToPixmap");
    return bitmap;
}
