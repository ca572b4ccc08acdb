// The drag widget's commands: its context menu (build, visibility, popup), copy and cut to the
// clipboard with the object's clipboard data, copy and move to another page, the z-order,
// deletion and saving the object as an image.  Every command writes its log line before it acts.

#include "Graphics/Canvas/CDragWidget.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/ClipboardFill.h"
#include "Graphics/IconCache.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

namespace {

const QString kSvgMimeType = QStringLiteral("image/svg+xml");

}  // namespace

// --- Building the menu ----------------------------------------------------------------------------

QAction* CDragWidget::AddMenuEntry(const QString& text, const char* icon, const QString& tip,
                                   void (CDragWidget::*slot)())
{
    auto* action = new QAction(text, this);
    if (icon)
        action->setIcon(zv::ResourceIcon(QString::fromLatin1(icon)));
    action->setStatusTip(tip);
    connect(action, &QAction::triggered, this, slot);
    m_customMenuActions.append(action);
    return action;
}

void CDragWidget::AddMenuSeparator()
{
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    m_customMenuActions.append(separator);
}

void CDragWidget::CreateContextMenuActions()
{
    if (m_standardActions.remove)
        return;
    StandardActions& a = m_standardActions;
    a.copy = AddMenuEntry(tr("Copy"), ":/DragControls/Copy.png", tr("Copy this object to the clipboard"),
                          &CDragWidget::CopyToClipboard);
    a.saveImage = AddMenuEntry(tr("Save Image..."), ":/DragControls/Save.png", tr("Save an image of this object to disk"),
                               &CDragWidget::OnSaveImage);
    AddMenuSeparator();
    a.edit = AddMenuEntry(tr("Edit..."), ":/DragControls/EditProperties32.png",
                          tr("Edit the properties of selected objects"), &CDragWidget::EditDragWidget);
    AddMenuSeparator();
    a.bringToFront = AddMenuEntry(tr("Bring To Front"), ":/DragControls/bringtofront.png",
                                  tr("Bring this object to the front"), &CDragWidget::RaiseObject);
    a.sendToBack = AddMenuEntry(tr("Send To Back"), ":/DragControls/sendtoback.png", tr("Send this object to back"),
                                &CDragWidget::LowerObject);
    a.copyToPage = AddMenuEntry(tr("Copy to Page..."), nullptr, tr("Copy selected objects to a page"),
                                &CDragWidget::CopyToPage);
    a.moveToPage = AddMenuEntry(tr("Move to Page..."), nullptr, tr("Move selected objects to a page"),
                                &CDragWidget::MoveToPage);
    AddMenuSeparator();
    a.remove = AddMenuEntry(tr("Delete"), ":/DragControls/Delete.png", tr("Delete this object"),
                            &CDragWidget::DeleteObject);
}

void CDragWidget::ClearContextMenuActions()
{
    while (!m_customMenuActions.isEmpty())
        delete m_customMenuActions.takeFirst();
    m_standardActions = StandardActions();
}

void CDragWidget::UpdateContextMenuActions()
{
    const CCanvasWidget* canvas = GetCanvas();
    const bool multiPage = canvas && canvas->IsMultiPage();
    const StandardActions& a = m_standardActions;
    for (QAction* action : {a.copyToPage, a.moveToPage}) {
        if (action)
            action->setVisible(multiPage && canvas->GetPageCount() > 1);
    }
    if (a.remove) {
        const bool everyPage = GetIntProperty(kPageNumberKey) == 0 && multiPage
                               && canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey) != 0;
        a.remove->setVisible(GetIntProperty(kUserDeletableKey) != kNotDeletable && !everyPage);
    }
    if (a.edit)
        a.edit->setVisible(GetBoolProperty(kEditEnableKey));
    const CAllCanvasDragWidgets* objects = canvas ? canvas->GetDragWidgetCollection() : nullptr;
    const bool reorder = objects && objects->GetChildCount() >= 2 && !canvas->GetSelection().isEmpty();
    for (QAction* action : {a.bringToFront, a.sendToBack}) {
        if (action)
            action->setVisible(reorder);
    }
}

void CDragWidget::OnAddedToParent()
{
    CDragObject::OnAddedToParent();
    CreateContextMenuActions();
}

void CDragWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_contextMenuEnabled || m_customMenuActions.isEmpty())
        return;
    CallCreateCustomMenuActions();
    UpdateContextMenuActions();
    // The chosen command may delete this object: nothing of it is touched after the choice.
    const QString prefix = GetStringProperty(kUserNameKey) + QStringLiteral("Drag object context menu");
    const QPointer<QMenu> menu = new QMenu(this);
    menu->addActions(m_customMenuActions);
    const QPointer<QAction> chosen = CPromptService::Instance().ChooseFromMenu(menu, event->globalPos());
    const QString text = chosen ? chosen->text() : QString();
    delete menu.data();
    if (!text.isEmpty())
        LogNameValue(prefix, text, kLogBasic);
}

// --- Clipboard ------------------------------------------------------------------------------------

QImage CDragWidget::CopyResolutionImage(QByteArray* svgText)
{
    if (svgText)
        svgText->clear();
    const int dpi = CCanvasWidget::GetCopyResolution();
    if (dpi == std::max(logicalDpiX(), logicalDpiY()))
        return GrabPixmap().toImage();
    QImage image;
    RenderToImage(image, dpi, svgText);
    return image;
}

void CDragWidget::CreateMimeData(QMimeData* mimeData)
{
    if (!mimeData)
        return;
    CDragObject::CreateMimeData(mimeData);
    LogNameValue(QStringLiteral("Add object to clipboard (canvas)"), GetStringProperty(kUserNameKey), kLogBasic);
    QByteArray svg;
    mimeData->setImageData(CopyResolutionImage(&svg));
    if (!svg.isEmpty())
        mimeData->setData(kSvgMimeType, svg);
}

void CDragWidget::CopyToClipboard()
{
    LogNameValue(QStringLiteral("Add object to clipboard"), GetStringProperty(kUserNameKey), kLogBasic);
    zv::canvas::FillClipboard([this](QMimeData* data) { CreateMimeData(data); });
}

void CDragWidget::CutToClipboard()
{
    CopyToClipboard();
    CCanvasWidget* canvas = GetCanvas();
    if (m_frozen || !canvas)
        return;
    SetBeingRemoved(true);
    hide();
    const QPointer<CCanvasWidget> host(canvas);
    const QPointer<CDragWidget> self(this);
    QMetaObject::invokeMethod(
        canvas,
        [host, self] {
            if (host && self)
                host->DeleteDragWidget(self.data());
        },
        Qt::QueuedConnection);
}

// --- Pages, order, deletion, image ----------------------------------------------------------------

void CDragWidget::CopyToPage()
{
    LogNameValue(QStringLiteral("Copy object to page"), GetStringProperty(kUserNameKey), kLogBasic);
    ChoosePageForSelection(true);
}

void CDragWidget::MoveToPage()
{
    LogNameValue(QStringLiteral("Move object to page"), GetStringProperty(kUserNameKey), kLogBasic);
    ChoosePageForSelection(false);
}

void CDragWidget::ChoosePageForSelection(bool copy)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas)
        return;
    QMenu menu(this);
    const QStringList pages = canvas->GetPageUserNames();
    const qint32 own = GetIntProperty(kPageNumberKey);
    for (qsizetype index = 0; index < pages.size(); ++index) {
        if (!copy && index == own)
            continue;
        menu.addAction(pages.at(index))->setData(int(index));
    }
    QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, QCursor::pos());
    if (!chosen)
        return;
    const int page = chosen->data().toInt();
    for (CDragWidget* object : canvas->GetSelection()) {
        if (!copy) {
            object->SetIntProperty(kPageNumberKey, page, kNotifyWhenKeyNotifies);
            continue;
        }
        // Only objects that allow copies are copied, whichever object's menu was used.
        if (!object->GetBoolProperty(kEnableCopyKey))
            continue;
        CDragWidget* placed = canvas->PlaceCopyOf(object);
        if (!placed)
            continue;
        placed->SetIntProperty(kPageNumberKey, page, kNotifyWhenKeyNotifies);
        placed->ProcessObject(nullptr);
        placed->SetBoolProperty(kSelectedKey, false, kNotifyWhenKeyNotifies);
        placed->RecomputeGeometry(false);
    }
    canvas->RebuildSelection();
}

void CDragWidget::RaiseObject()
{
    LogNameValue(QStringLiteral("Bring to front"), GetStringProperty(kUserNameKey), kLogBasic);
    raise();
    if (auto* objects = dynamic_cast<CAllCanvasDragWidgets*>(GetParentObject()))
        objects->MoveTowardsFront(this, -1);
}

void CDragWidget::LowerObject()
{
    LogNameValue(QStringLiteral("Send to back"), GetStringProperty(kUserNameKey), kLogBasic);
    lower();
    if (auto* objects = dynamic_cast<CAllCanvasDragWidgets*>(GetParentObject()))
        objects->MoveTowardsBack(this, -1);
}

void CDragWidget::DeleteObject()
{
    LogNameValue(QStringLiteral("Delete object"), GetStringProperty(kUserNameKey), kLogBasic);
    SubmitDeleteSelf();
}

void CDragWidget::OnSaveImage()
{
    LogMessage(QStringLiteral("Save drag widget to image"), kLogBasic);
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->SaveSelectedObjectInStandardFormat(true);
}

void CDragWidget::PaintChildWidget(QPainter* painter, QWidget* child)
{
    if (!painter || !child)
        return;
    painter->save();
    painter->translate(child->pos());
    child->render(painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    painter->restore();
}

// --- The window's clipboard commands ---------------------------------------------------------------

bool CDragWidget::ClipboardCopy()
{
    CopyToClipboard();
    return true;
}

bool CDragWidget::ClipboardCut()
{
    // The object may go: the focus must not stay on it.
    if (QWidget* parent = parentWidget())
        parent->setFocus();
    CutToClipboard();
    return true;
}

bool CDragWidget::ClipboardPaste()
{
    return false;
}
