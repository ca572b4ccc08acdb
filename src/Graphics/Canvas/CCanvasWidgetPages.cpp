// The canvas's pages: single- and multi-page set-up, adding, inserting, renaming and deleting
// pages, the current page, and the operations on every object of a page.  A page is a child of
// "AllCanvasPages"; objects are not children of pages but carry their page index.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CCanvasPage.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CPromptService.h"

namespace {

const QString kMasterPageName = QStringLiteral("Master Page");
const QString kSinglePageName = QStringLiteral("Page");

// Name and label together, as the set-up renames pages; the collection keeps its names.
void NamePage(CSmartObject* pages, CDumbObject* page, const QString& name)
{
    pages->RenameChild(page, name);
    page->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kNotifyWhenKeyNotifies);
}

}  // namespace

QString CCanvasWidget::MakePageName(int index)
{
    const CAllCanvasPages* pages = GetAllCanvasPages();
    const QString stem = pages ? pages->GetStringProperty(CAllCanvasPages::kPageNameBaseKey) : kSinglePageName;
    return stem + QString::number(index);
}

int CCanvasWidget::GetPageCount() const
{
    const CAllCanvasPages* pages = GetAllCanvasPages();
    return pages ? pages->GetChildCount() : 0;
}

int CCanvasWidget::IndexOfPage(const QString& name) const
{
    const CAllCanvasPages* pages = GetAllCanvasPages();
    return pages ? pages->IndexOfChild(pages->GetChild(name)) : -1;
}

QStringList CCanvasWidget::GetPageUserNames() const
{
    QStringList names;
    if (const CAllCanvasPages* pages = GetAllCanvasPages()) {
        for (const CDumbObject* page : pages->GetChildren())
            names.append(page->GetStringProperty(kUserNameKey));
    }
    return names;
}

bool CCanvasWidget::IsOnCurrentPage(const CDragWidget* object) const
{
    if (!object)
        return false;
    const qint32 page = object->GetIntProperty(CDragWidget::kPageNumberKey);
    return page == 0 || page == GetIntProperty(kCurrentPageKey);
}

void CCanvasWidget::SendPageEvent(qint32 code, const QString& label, int index)
{
    CDataTransfer packet;
    if (code == kPageAppended || code == kPageInserted || code == kPageRenamed)
        packet.SetArg(QStringLiteral("PageLabel"), label);
    if (code == kPageInserted || code == kPageRenamed)
        packet.SetArg(QStringLiteral("PageNumberLabel"), index);
    SendMessage(PAGE_EVENT, code, &packet);
}

void CCanvasWidget::AddPage(const QString& name, int insertIndex)
{
    CAllCanvasPages* pages = GetAllCanvasPages();
    if (!pages)
        return;
    const int count = pages->GetChildCount();
    QString pageName = name;
    const bool custom = !name.isEmpty();
    for (int n = count; pageName.isEmpty(); ++n) {
        if (pages->IsChildNameFree(MakePageName(n)))
            pageName = MakePageName(n);
    }
    CDumbObject* before = insertIndex > 0 ? pages->GetChildAt(insertIndex) : nullptr;
    pages->AddChild(new CCanvasPage(pageName, custom, QString()), before);

    if (!before) {
        SetIntProperty(kCurrentPageKey, count, kNotifyWhenKeyNotifies);
        SendPageEvent(kPageAppended, pageName, count);
        return;
    }
    for (CDragWidget* widget : DragWidgets()) {
        const qint32 page = widget->GetIntProperty(CDragWidget::kPageNumberKey);
        if (page >= insertIndex)
            widget->SetIntProperty(CDragWidget::kPageNumberKey, page + 1, kNotifyWhenKeyNotifies);
    }
    RenumberFrames(insertIndex, +1);
    SetIntProperty(kCurrentPageKey, insertIndex, kNotifyWhenKeyNotifies);
    // The current index may be the same number as before while it now names another page.
    ShowCurrentPage();
    SendPageEvent(kPageInserted, pageName, insertIndex);
}

void CCanvasWidget::DeletePage()
{
    CAllCanvasPages* pages = GetAllCanvasPages();
    const int current = GetIntProperty(kCurrentPageKey);
    if (!pages || pages->GetChildCount() < 2 || current <= 0)
        return;
    if (ApplyPageOperation(kCountPage, current, nullptr, 0, nullptr) > 0) {
        const CPromptService::Button answer = CPromptService::Warning(
            this, tr("Warning"),
            tr("There are objects on this page that will be deleted.  Are you sure you want to remove the page?"),
            CPromptService::Yes | CPromptService::No);
        if (answer != CPromptService::Yes)
            return;
    }
    RemoveCurrentPage();
}

void CCanvasWidget::RemoveCurrentPage()
{
    CAllCanvasPages* pages = GetAllCanvasPages();
    const int current = GetIntProperty(kCurrentPageKey);
    if (!pages || current <= 0 || current >= pages->GetChildCount())
        return;
    ApplyPageOperation(kDeletePage, current, nullptr, 0, nullptr);
    if (CDumbObject* page = pages->GetChildAt(current))
        pages->DeleteChild(page, false, false);

    const int last = pages->GetChildCount() - 1;
    int newCurrent = current;
    if (current > last) {
        newCurrent = current - 1;
    } else {
        for (CDragWidget* widget : DragWidgets()) {
            const qint32 page = widget->GetIntProperty(CDragWidget::kPageNumberKey);
            if (page >= current)
                widget->SetIntProperty(CDragWidget::kPageNumberKey, page - 1, kSilent);
        }
        RenumberFrames(current, -1);
        for (int index = current; index <= last; ++index) {
            CDumbObject* page = pages->GetChildAt(index);
            if (!page->GetBoolProperty(CCanvasPage::kCustomLabelKey))
                page->SetStringProperty(kUserNameKey, MakePageName(index), kNotifyWhenKeyNotifies);
        }
    }
    SetIntProperty(kCurrentPageKey, newCurrent, kNotifyWhenKeyNotifies);
    // The objects renumbered silently onto the same index must show too.
    ShowCurrentPage();
    SendPageEvent(kPageDeleted, QString(), newCurrent);
}

void CCanvasWidget::RenamePage(int index, const QString& label)
{
    CAllCanvasPages* pages = GetAllCanvasPages();
    if (!pages || index < 0 || index >= pages->GetChildCount())
        return;
    CDumbObject* page = pages->GetChildAt(index);
    page->SetStringProperty(kUserNameKey, label, kNotifyWhenKeyNotifies);
    page->SetBoolProperty(CCanvasPage::kCustomLabelKey, true, kSilent);
    SendPageEvent(kPageRenamed, label, index);
}

void CCanvasWidget::ShowCurrentPage()
{
    UpdatePageNumberLabel();
    ApplyPageOperation(kShowPage, GetIntProperty(kCurrentPageKey), nullptr, 0, nullptr);
    viewport()->update();
}

bool CCanvasWidget::RequestNextPage()
{
    return SendMessage(NEXT_PAGE, -1, nullptr);
}

bool CCanvasWidget::RequestPreviousPage()
{
    return SendMessage(PREVIOUS_PAGE, -1, nullptr);
}

int CCanvasWidget::ApplyPageOperation(int operation, int page, CCommonInterface* sender, qint64 argument,
                                      CDataTransfer* packet)
{
    CAllCanvasDragWidgets* objects = GetDragWidgetCollection();
    if (!objects)
        return 0;
    const qint32 current = GetIntProperty(kCurrentPageKey);
    int count = 0;
    QList<CDragWidget*> widgets = DragWidgets();
    // Last first, so that deletions and clones leave the walk alone.
    for (qsizetype i = widgets.size() - 1; i >= 0; --i) {
        CDragWidget* widget = widgets.at(i);
        if (!IsLiveObject(widget))
            continue;
        const qint32 number = widget->GetIntProperty(CDragWidget::kPageNumberKey);
        const bool onCurrent = number == current;
        switch (operation) {
        case kShowPage: {
            ShowDragWidget(widget, number == current || number == 0);
            break;
        }
        case kDeletePage:
            if (onCurrent)
                DeleteDragWidget(widget->GetName());
            break;
        case kCountPage:
            if (onCurrent)
                ++count;
            break;
        case kRenumberAfter:
            if (number >= page)
                widget->SetIntProperty(CDragWidget::kPageNumberKey, number - 1, kSilent);
            break;
        case kCopyPageTo:
            if (onCurrent && widget->GetBoolProperty(CDragWidget::kEnableCopyKey)) {
                auto* copy = dynamic_cast<CDragWidget*>(widget->Clone(kAttached));
                if (!copy)
                    break;
                copy->SetBoolProperty(CDragWidget::kSelectedKey, false, kSilent);
                copy->SetIntProperty(CDragWidget::kPageNumberKey, page, kSilent);
                copy->SetStringProperty(kNameKey, copy->MakeUniqueName(objects), kSilent);
                if (AddDragWidget(copy, false))
                    copy->RecomputeGeometry(false);
                else
                    delete copy;
            }
            break;
        case kMovePageTo:
            if (onCurrent)
                widget->SetIntProperty(CDragWidget::kPageNumberKey, page, kNotifyWhenKeyNotifies);
            break;
        case kForwardNotify:
            widget->OnNotify(sender, argument, page, packet);
            break;
        case kGeometryFromInches:
            widget->ApplyPositionFromInches();
            break;
        default:
            break;
        }
    }
    return count + ApplyPageOperationToFrames(operation, page, sender, argument, packet);
}

void CCanvasWidget::DeletePageObjects(int page)
{
    CAllCanvasDragWidgets* objects = GetDragWidgetCollection();
    if (!objects)
        return;
    objects->MarkAllChildren(false);
    for (CDragWidget* widget : DragWidgets()) {
        if (widget->GetIntProperty(kUserDeletableKey) != kNotDeletable && !widget->IsFrozen()
            && widget->GetIntProperty(CDragWidget::kPageNumberKey) == page)
            widget->SetObsolete(true);
    }
    objects->DeleteMarkedChildren();
    RebuildSelection();
    viewport()->update();
}

void CCanvasWidget::SetMultiPage(bool on)
{
    m_multiPage = on;
    SetUpPages();
    SetBoolProperty(kShowPageNumberKey, on, kNotifyWhenKeyNotifies);
}

void CCanvasWidget::SetUpPages()
{
    CAllCanvasPages* pages = GetAllCanvasPages();
    if (pages) {
        pages->MarkAllChildren(false);
        for (CDumbObject* page : pages->GetChildren()) {
            if (page->GetIntProperty(kUserDeletableKey) != kNotDeletable)
                page->SetObsolete(true);
        }
        pages->DeleteMarkedChildren();
        SendPageEvent(kPagesRebuilt, QString(), 0);

        const auto fixedPage = [pages](int index, const QString& name) {
            if (CDumbObject* page = pages->GetChildAt(index)) {
                NamePage(pages, page, name);
                return;
            }
            auto* page = new CCanvasPage(name, true, QString());
            page->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
            pages->AddChild(page);
        };
        if (m_multiPage) {
            fixedPage(0, kMasterPageName);
            if (CDumbObject* first = pages->GetChildAt(1))
                NamePage(pages, first, MakePageName(1));
            else
                AddPage(QString(), -1);
        } else {
            fixedPage(0, kSinglePageName);
        }
    }
    SetIntProperty(kCurrentPageKey, m_multiPage ? 1 : 0, kNotifyWhenKeyNotifies);
    SendPageEvent(kPagesRebuilt, QString(), 0);
}
