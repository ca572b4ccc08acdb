// The canvas and the clipboard: the page and the selection as transfer objects, copy and cut of
// both, and paste of drag objects, pages, selections, texts and pictures.  Pasted objects are
// copies under fresh unique names; a page or a selection keeps its stacking order.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CPageData.h"
#include "Graphics/Canvas/CSelectedDragWidgets.h"
#include "Graphics/Canvas/ClipboardFill.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <memory>

namespace {

bool IsKind(qint32 classId, const char* baseName)
{
    return CIdentificationSystem::IsDerivedFrom(classId, CIdentificationSystem::NameToId(QString::fromLatin1(baseName)));
}

// A drag object goes onto the clipboard and into page files when it allows copies and writes
// object data at all.
bool CopiesAllowed(const CDragWidget* object)
{
    return object->GetBoolProperty(CDragWidget::kEnableCopyKey) && object->IsCopyable();
}

// A copy of the object as a child of the holder, under the source's name.
void AddCopy(CSmartObject* holder, CDragWidget* source)
{
    CDragWidget* copy = source->CreateNew();
    if (!holder->AddChild(copy)) {
        delete copy;
        return;
    }
    copy->CopyFrom(source);
    holder->RenameChild(copy, source->GetName());
}

// The object data of a transfer object; a write the archive refuses leaves the data without it.
void WriteObjectData(CDumbObject* object, QMimeData* data)
{
    try {
        object->CreateMimeData(data);
    } catch (CSerializeError* error) {
        LogNameValue(QStringLiteral("Clipboard data not written"), error->GetMessage(), kLogBasic);
    }
}

QString ClipboardText(const QMimeData* data)
{
    if (data->hasText() && !data->text().isEmpty())
        return data->text();
    QStringList paths;
    for (const QUrl& url : data->urls())
        paths.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    return paths.join(QLatin1Char('\n'));
}

}  // namespace

bool CCanvasWidget::CanPasteClass(qint32 classId)
{
    return IsKind(classId, "CDragWidget") || IsKind(classId, "CPageData") || IsKind(classId, "CSelectedDragWidgets");
}

// --- Transfer objects -----------------------------------------------------------------------------

CPageData* CCanvasWidget::CreatePageData()
{
    auto* data = new CPageData(QStringLiteral("Page Data"), tr("This object contains a page and the related drag widgets."));
    data->SetStringProperty(kBinaryExtensionKey, QStringLiteral("cpd"), kSilent);
    const int current = GetIntProperty(kCurrentPageKey);
    if (CAllCanvasPages* pages = GetAllCanvasPages()) {
        if (CDumbObject* page = pages->GetChildAt(current)) {
            CDumbObject* copy = page->Clone(kDetached);
            if (!data->AddChild(copy))
                delete copy;
        }
    }
    auto* group = new CSmartObject(CPageData::ObjectGroupName(), tr("This object contains the page's drag widgets."));
    data->AddChild(group);
    for (CDragWidget* widget : DragWidgets()) {
        if (CopiesAllowed(widget) && widget->GetIntProperty(CDragWidget::kPageNumberKey) == current)
            AddCopy(group, widget);
    }
    return data;
}

CSelectedDragWidgets* CCanvasWidget::CreateSelectedWidgetData()
{
    auto* data = new CSelectedDragWidgets(QStringLiteral("SelectedDragWidgets"), tr("This object contains the selected drag widgets."));
    data->SetStringProperty(kBinaryExtensionKey, QStringLiteral("sdw"), kSilent);
    const int current = GetIntProperty(kCurrentPageKey);
    for (CDragWidget* widget : DragWidgets()) {
        if (widget->GetBoolProperty(CDragWidget::kSelectedKey) && CopiesAllowed(widget)
            && widget->GetIntProperty(CDragWidget::kPageNumberKey) == current)
            AddCopy(data, widget);
    }
    return data;
}

void CCanvasWidget::CreateMimeData(QMimeData* mimeData)
{
    if (!mimeData)
        return;
    // The object data is the page's, never the whole canvas's.
    const std::unique_ptr<CPageData> data(CreatePageData());
    WriteObjectData(data.get(), mimeData);
    QPixmap picture;
    if (CurrentPageToPixmap(picture, GetCopyResolution()))
        mimeData->setImageData(picture.toImage());
}

// --- Copy and cut ---------------------------------------------------------------------------------

void CCanvasWidget::CopyPageToClipboard()
{
    LogMessage(QStringLiteral("Canvas copied to the clipboard"), kLogBasic);
    zv::canvas::FillClipboard([this](QMimeData* data) { CreateMimeData(data); });
}

void CCanvasWidget::CutPageToClipboard()
{
    CopyPageToClipboard();
    const CAllCanvasPages* pages = GetAllCanvasPages();
    const CDumbObject* page = pages ? pages->GetChildAt(GetIntProperty(kCurrentPageKey)) : nullptr;
    if (page && page->GetIntProperty(kUserDeletableKey) != kNotDeletable)
        RemoveCurrentPage();
}

void CCanvasWidget::CopySelectedObjectsToClipboard()
{
    if (!QGuiApplication::clipboard() || m_selection.isEmpty())
        return;
    LogMessage(QStringLiteral("Selected items copied to clipboard"), kLogBasic);
    zv::canvas::FillClipboard([this](QMimeData* data) {
        // The first object's pictures, then every selected object as the object data.
        if (CDragWidget* first = m_selection.first().data())
            first->CreateMimeData(data);
        const std::unique_ptr<CSelectedDragWidgets> selection(CreateSelectedWidgetData());
        WriteObjectData(selection.get(), data);
    });
}

void CCanvasWidget::CutSelectedObjectsToClipboard()
{
    if (!QGuiApplication::clipboard())
        return;
    LogMessage(QStringLiteral("Selected items cut to clipboard"), kLogBasic);
    const std::unique_ptr<CSelectedDragWidgets> selection(CreateSelectedWidgetData());
    zv::canvas::FillClipboard([&selection](QMimeData* data) { WriteObjectData(selection.get(), data); });
    CAllCanvasDragWidgets* objects = GetDragWidgetCollection();
    if (!objects)
        return;
    // Exactly the copied objects go; selected objects that could not be copied stay.
    objects->MarkAllChildren(false);
    for (CDumbObject* copy : selection->GetChildren()) {
        if (CDumbObject* source = objects->GetChild(copy->GetName()))
            source->SetObsolete(true);
    }
    objects->DeleteMarkedChildren();
    RebuildSelection();
}

// --- Paste ----------------------------------------------------------------------------------------

void CCanvasWidget::MoveByQuarterInch(CDragWidget* object)
{
    object->MoveTo(object->GetDisplayedRect().topLeft() + QPointF(logicalDpiX() / 4.0, logicalDpiY() / 4.0));
}

CDragWidget* CCanvasWidget::PlaceCopyOf(CDragWidget* source)
{
    CAllCanvasDragWidgets* objects = GetDragWidgetCollection();
    if (!objects)
        return nullptr;
    const QString name = objects->MakeUniqueChildName(nullptr, CUtils::RemoveTrailingDigits(source->GetName()));
    CDragWidget* copy = source->CreateNew();
    copy->CDumbObject::CopyFrom(source);
    copy->SetStringProperty(kNameKey, name, kSilent);
    // An object that joins the canvas selected becomes the only selection: the copy joins
    // unselected and takes the source's state with the copy that follows.
    copy->SetBoolProperty(CDragWidget::kSelectedKey, false, kSilent);
    if (!AddDragWidget(copy, true)) {
        delete copy;
        return nullptr;
    }
    copy->CopyFrom(source);
    copy->SetIntProperty(kUserDeletableKey, kDeletable, kNotifyWhenKeyNotifies);
    objects->RenameChild(copy, name);
    return copy;
}

CDragWidget* CCanvasWidget::PasteObject(CDragWidget* source, int page, bool offset)
{
    CDragWidget* copy = PlaceCopyOf(source);
    if (!copy)
        return nullptr;
    copy->SetIntProperty(CDragWidget::kPageNumberKey, page, kNotifyWhenKeyNotifies);
    copy->ProcessObject(nullptr);
    if (offset)
        MoveByQuarterInch(copy);
    return copy;
}

void CCanvasWidget::AppendPageFrom(CPageData* data, const QString& suffix, bool pasting)
{
    CAllCanvasPages* pages = GetAllCanvasPages();
    if (!pages)
        return;
    if (m_multiPage) {
        const CDumbObject* page = data->GetPage();
        QString name = (page ? page->GetStringProperty(kUserNameKey) : QString()) + suffix;
        if (!pages->IsChildNameFree(name))
            name = pages->MakeUniqueChildName(nullptr, name);
        AddPage(name, -1);
        SetIntProperty(kCurrentPageKey, pages->GetChildCount() - 1, kNotifyWhenKeyNotifies);
    }
    const int last = pages->GetChildCount() - 1;
    const CSmartObject* group = data->GetObjectGroup();
    if (!group)
        return;
    // In stacking order, so that the page looks as it did.  Only one page shows in single-page
    // use: every object lands on it.
    for (CDumbObject* child : group->GetChildren()) {
        auto* source = dynamic_cast<CDragWidget*>(child);
        if (!source || (pasting && !CanPasteClass(source->GetClassID())))
            continue;
        CDragWidget* copy = PasteObject(source, m_multiPage ? last : 0, pasting && !m_multiPage);
        // Imported objects come unselected.
        if (copy && !pasting)
            copy->SetBoolProperty(CDragWidget::kSelectedKey, false, kNotifyWhenKeyNotifies);
    }
}

void CCanvasWidget::PasteFromClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return;
    std::unique_ptr<CDumbObject> object;
    try {
        object.reset(CDumbObject::CreateFromMimeData(data));
    } catch (CSerializeError* error) {
        CPromptService::Warning(this, tr("Paste Warning"),
                                tr("The clipboard data could not be read (error %1): %2")
                                    .arg(error->GetCode())
                                    .arg(error->GetMessage()));
        return;
    }
    const qint32 classId = object ? object->GetClassID() : 0;
    const bool accepted = object && CanPasteClass(classId);

    if (auto* widget = dynamic_cast<CDragWidget*>(object.get()); widget && accepted) {
        LogMessage(QStringLiteral("Drag widget pasted to the canvas"), kLogBasic);
        CDragWidget* copy = PasteObject(widget, m_multiPage ? GetIntProperty(kCurrentPageKey) : 0, true);
        DeselectAll();
        if (copy)
            SelectDragWidget(copy, true);
        return;
    }
    if (auto* page = dynamic_cast<CPageData*>(object.get()); page && accepted) {
        LogMessage(QStringLiteral("Page pasted to the canvas"), kLogBasic);
        DeselectAll();
        AppendPageFrom(page, tr("_Copy"), true);
        RebuildSelection();
        return;
    }
    if (auto* selection = dynamic_cast<CSelectedDragWidgets*>(object.get()); selection && accepted) {
        LogMessage(QStringLiteral("Selected drag widgets pasted to the canvas"), kLogBasic);
        if (selection->GetChildCount() == 0)
            return;
        DeselectAll();
        const int page = m_multiPage ? GetIntProperty(kCurrentPageKey) : 0;
        for (CDumbObject* child : selection->GetChildren()) {
            auto* source = dynamic_cast<CDragWidget*>(child);
            if (source && CanPasteClass(source->GetClassID()))
                PasteObject(source, page, true);
        }
        RebuildSelection();
        return;
    }
    if ((data->hasText() || data->hasUrls()) && CanPasteClass(CIdentificationSystem::NameToId(QStringLiteral("CDragLabel")))) {
        PasteTextLabel(ClipboardText(data));
        return;
    }
    if (data->hasImage() && CanPasteClass(CIdentificationSystem::NameToId(QStringLiteral("CDragBitmap")))) {
        PastePicture(qvariant_cast<QImage>(data->imageData()));
        return;
    }
    CPromptService::Information(this, tr("Paste Warning"),
                                tr("The clipboard did not contain any supported data formats.  "));
}

// --- The window's clipboard commands ---------------------------------------------------------------

bool CCanvasWidget::CanCopyPageToClipboard() const
{
    return IsMultiPage();
}

bool CCanvasWidget::ClipboardCopy()
{
    if (!GetSelection().isEmpty()) {
        CopySelectedObjectsToClipboard();
        return true;
    }
    if (!CanCopyPageToClipboard())
        return false;
    CopyPageToClipboard();
    return true;
}

bool CCanvasWidget::ClipboardCut()
{
    if (GetSelection().isEmpty())
        return false;
    CutSelectedObjectsToClipboard();
    return true;
}

bool CCanvasWidget::ClipboardPaste()
{
    PasteFromClipboard();
    return true;
}
