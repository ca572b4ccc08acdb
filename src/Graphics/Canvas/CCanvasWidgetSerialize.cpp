// The canvas in archives.  Before writing it records its page mode and visible size; while
// reading it notes the screen it is read on, decides whether the drag objects read with it must
// convert their page numbers (an old file, or one saved in the other page mode), and afterwards
// adapts to this screen's resolution.  After every read or write the pages are repaired: the
// master page first in multi-page use, one page in single-page use.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CArchive.h"

namespace {

constexpr quint16 kCanvasVersion = 3;
const QString kMasterPageName = QStringLiteral("Master Page");
constexpr qint32 kOldShowPageNumberKey = zv::KeyIdOf("ShowPageNumber");

bool IsStandardCopyResolution(int dpi)
{
    return dpi == 150 || dpi == 300 || dpi == 600 || dpi == 1200;
}

}  // namespace

void CCanvasWidget::UpdateProperties(CArchive& archive)
{
    CSmartObject::UpdateProperties(archive);
    if (archive.IsStoring()) {
        SetBoolProperty(kSavedMultiPageKey, m_multiPage, kSilent);
        return;
    }
    // The values of this screen, before the file's overwrite them.
    m_screenDpiX = GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
    m_screenDpiY = GetIntProperty(zv::canvas::kCanvasYScreenDPIKey);
    m_pagesNeedReset = false;
    m_keepMultiPage = false;
    // Files of versions 0 and 1 numbered their pages another way.
    const quint16 stored = quint16(archive.GetObjectVersion());
    if (stored == 0 && m_multiPage)
        m_pagesNeedReset = true;
    else if (stored == 1)
        (m_multiPage ? m_keepMultiPage : m_pagesNeedReset) = true;
}

void CCanvasWidget::SpanTransformsOver(const QRect& visible)
{
    m_xTransform.SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0, kSilent);
    m_xTransform.SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, visible.right() - visible.left(), kSilent);
    m_yTransform.SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, visible.bottom() - visible.top(), kSilent);
    m_yTransform.SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, 0, kSilent);
    m_sizeKnown = true;
}

void CCanvasWidget::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (!archive.IsStoring() || GetRectProperty(kOldVisibleRectKey).isValid())
        return;
    // A canvas laid out but never resized on the screen (a page not shown yet) is stored at the
    // size it has, as a reader takes it: its transforms span that size and its objects stand
    // where that size puts them, so that what is read is what was stored.
    const QRect visible(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    SetRectProperty(kOldVisibleRectKey, visible, kSilent);
    if (visible.width() < 1 || visible.height() < 1)
        return;
    SpanTransformsOver(visible);
    const QList<CDragWidget*> widgets = DragWidgets();
    for (qsizetype i = widgets.size() - 1; i >= 0; --i)
        widgets.at(i)->ApplyPositionFromInches();
}

void CCanvasWidget::SerializeExtraData(CArchive& archive)
{
    CSmartObject::SerializeExtraData(archive);
    if (!archive.IsLoading())
        return;
    const int copyDpi = GetIntProperty(kCanvasCopyDPIKey);
    if (copyDpi != m_screenDpiX && !IsStandardCopyResolution(copyDpi))
        SetIntProperty(kCanvasCopyDPIKey, m_screenDpiX, kNotifyAlways);
    const QRect visible = GetRectProperty(kOldVisibleRectKey);
    if (visible.right() >= visible.left() && visible.bottom() >= visible.top())
        SpanTransformsOver(visible);
    if (GetBackgroundDrawing())
        SetBoolProperty(kCanvasResizeContentsKey, false, kNotifyAlways);
    if (!m_keepMultiPage && GetBoolProperty(kSavedMultiPageKey) != m_multiPage)
        m_pagesNeedReset = true;
}

void CCanvasWidget::ConvertFromVersion(quint16 storedVersion)
{
    CSmartObject::ConvertFromVersion(storedVersion);
    // Old files kept the page-number switch in the page background.
    if (storedVersion <= 2) {
        const CDrawPageBackground* background = GetBackgroundDrawing();
        if (background && background->HasProperty(kOldShowPageNumberKey))
            SetBoolProperty(kShowPageNumberKey, background->GetBoolProperty(kOldShowPageNumberKey), kNotifyAlways);
    }
    static_assert(kCanvasVersion == 3);
}

void CCanvasWidget::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsLoading()) {
        const qsizetype modes = m_actionModes.size();
        if (modes > 0) {
            if (GetIntProperty(kCanvasModeKey) >= modes)
                SetIntProperty(kCanvasModeKey, m_defaultModeIndex < modes ? m_defaultModeIndex : 0, kNotifyAlways);
            const int mode = GetIntProperty(kCanvasModeKey);
            if (mode >= 0 && mode < modes)
                m_actionModes.at(mode)->setChecked(true);
        }
        RebuildSelection();
        const int dpiX = logicalDpiX();
        const int dpiY = logicalDpiY();
        if (m_screenDpiX != GetIntProperty(zv::canvas::kCanvasXScreenDPIKey)
            || m_screenDpiY != GetIntProperty(zv::canvas::kCanvasYScreenDPIKey)) {
            SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, dpiX, kNotifyAlways);
            SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, dpiY, kNotifyAlways);
            // The page recomputes its pixels, then every object its place from its inches.
            if (CDrawPageBackground* background = GetBackgroundDrawing()) {
                background->SetDoubleProperty(CDrawPageBackground::kPageWidthKey,
                                              background->GetDoubleProperty(CDrawPageBackground::kPageWidthKey), kSilent);
                background->SetDoubleProperty(CDrawPageBackground::kPageHeightKey,
                                              background->GetDoubleProperty(CDrawPageBackground::kPageHeightKey),
                                              kNotifyAlways);
            }
            ApplyPageOperation(kGeometryFromInches, 0, nullptr, 0, nullptr);
        }
        m_screenDpiX = dpiX;
        m_screenDpiY = dpiY;
    }

    if (CAllCanvasPages* pages = GetAllCanvasPages()) {
        if (m_multiPage) {
            CDumbObject* first = pages->GetChildAt(0);
            if (first && first->GetName() != kMasterPageName) {
                if (CDumbObject* master = pages->GetChild(kMasterPageName))
                    pages->MoveChildToIndex(master, 0);
            }
            for (CDumbObject* page : pages->GetChildren())
                page->SetIntProperty(kUserDeletableKey, pages->IndexOfChild(page) == 0 ? kNotDeletable : kDeletable,
                                     kSilent);
        } else {
            pages->MarkAllChildren(false);
            for (CDumbObject* page : pages->GetChildren()) {
                if (page->GetIntProperty(kUserDeletableKey) != kNotDeletable)
                    page->SetObsolete(true);
            }
            pages->DeleteMarkedChildren();
            while (pages->GetChildCount() > 1)
                pages->RemoveChild(pages->GetChildAt(pages->GetChildCount() - 1));
            // A file whose pages were all deletable leaves none: the canvas keeps its one page.
            if (pages->GetChildCount() == 0)
                SetUpPages();
            SetIntProperty(kCurrentPageKey, 0, kNotifyAlways);
        }
    }
    SendPageEvent(kPagesRebuilt, QString(), 0);
    m_pagesNeedReset = false;
    m_keepMultiPage = false;
}
