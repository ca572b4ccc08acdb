// The canvas's registration, keys, construction, children, property changes, messages and
// requests, animations and hot-spot groups.  Pages: CCanvasWidgetPages.cpp; drag objects and the
// selection: CCanvasWidgetObjects.cpp; painting and sizing: CCanvasWidgetPainting.cpp.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Platform/LogCalls.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CAllCanvasTemplates.h"
#include "Graphics/Canvas/CCanvasFrame.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Analysis/CHotSpotGroup.h"

#include <QtCore/QTimerEvent>

#include <algorithm>

ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kAllowReorderPagesKey, "AllowReorderPages", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kAngleSnapOnKey, "AngleSnapOn", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kAngleSnapSizeKey, "AngleSnapSize", PropertyType::Integer, 10);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasActionButtonSizeKey, "CanvasActionButtonSize", PropertyType::Integer,
                         20);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasBackgroundColorKey, "CanvasBackgroundColor", PropertyType::Colour,
                         0xFFC0C0C0u);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasConformModeKey, "CanvasConformMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasCopyDPIKey, "CanvasCopyDPI", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasCopyXSizeKey, "CanvasCopyXSize", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasCopyYSizeKey, "CanvasCopyYSize", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasModeKey, "CanvasMode", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasResizeContentsKey, "CanvasResizeContents", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasSaveFormatKey, "CanvasSaveFormat", PropertyType::Text,
                         QStringLiteral("jpg"));
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasSaveImagePathKey, "CanvasSaveImagePath", PropertyType::FilePath,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasSaveImageSubFolderKey, "CanvasSaveImageSubFolder", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCanvasZoomPercentKey, "CanvasZoomPercent", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kCurrentPageKey, "CurrentPage", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kFlagForPrintingCanvasKey, "FlagForPrintingCanvas", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kGridSizeKey, "GridSize", PropertyType::Integer, 12);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kGridSnapOnKey, "GridSnapOn", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kOldVisibleRectKey, "OldVisibleRect", PropertyType::Rectangle,
                         QRect(QPoint(0, 0), QPoint(-1, -1)));
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kSavedMultiPageKey, "SavedMultiPage", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCanvasWidget::kShowPageNumberKey, "ShowPageNumber", PropertyType::Switch, false);
// FlagForSavingImage is the drag objects' key of that name, registered with them.
static_assert(CCanvasWidget::kFlagForSavingImageKey == CDragWidget::kFlagForSavingImageKey);

ZV_REGISTER_CLASS(CCanvasWidget, CSmartObject);

namespace {

const QString kAllPagesName = QStringLiteral("AllCanvasPages");
const QString kAllDragWidgetsName = QStringLiteral("AllCanvasDragWidgets");
const QString kAllTemplatesName = QStringLiteral("AllCanvasTemplates");
const QString kBackgroundName = QStringLiteral("BackgroundDrawing");
const QString kCanvasWidgetEntry = QStringLiteral("Canvas Widget");

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

CCanvasWidget::CCanvasWidget()
    : QMdiArea(nullptr)
{
    SetUp();
}

CCanvasWidget::CCanvasWidget(QWidget* parent, const QString& name, const QString& description)
    : QMdiArea(parent)
    , CSmartObject(name, description)
{
    SetUp();
}

void CCanvasWidget::SetUp()
{
    m_screenDpiX = logicalDpiX();
    m_screenDpiY = logicalDpiY();
    // The first canvas of the run completes the shared descriptors of its keys.
    FirstConstruction().Run([this] { SetUpKeyDescriptors(std::max(m_screenDpiX, m_screenDpiY)); });
    BuildPropertyList();
    connect(this, &QMdiArea::subWindowActivated, this, &CCanvasWidget::OnActivateWindow);
    setFocusPolicy(Qt::StrongFocus);
    // Canvas pixels are viewport pixels: no frame, no scroll bars of its own.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetIntProperty(kFileFormatKey, 0, kSilent);
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("cvs"), kSilent);
    SetStringProperty(kFileDescriptionKey, tr("Canvas drag objects"), kSilent);
    SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, m_screenDpiX, kSilent);
    SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, m_screenDpiY, kSilent);

    // Pixel columns map onto data values left to right, pixel rows bottom to top.
    for (CSmartTransform* transform : {&m_xTransform, &m_yTransform}) {
        transform->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 100, kSilent);
        transform->SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, 100, kSilent);
        transform->SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kSilent);
    }
    m_xTransform.SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0, kSilent);
    m_xTransform.SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, width() - 1, kSilent);
    m_yTransform.SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, height() - 1, kSilent);
    m_yTransform.SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, 0, kSilent);

    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    viewport()->setMouseTracking(true);
    // Pictures and texts dragged from other programs land on the page.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

CCanvasWidget::~CCanvasWidget()
{
    ClearContextMenuItems();
    DeleteActionModes();
    if (m_animationTimer != -1)
        killTimer(m_animationTimer);
    m_animationTimer = -1;
    m_animations.reset();
    qDeleteAll(m_hotSpotGroups);
    m_hotSpotGroups.clear();
    // The tree deletes the drag objects; their widgets must not be deleted by the viewport first.
    for (CDragWidget* widget : DragWidgets())
        widget->setParent(nullptr);
}

// --- Children -------------------------------------------------------------------------------------

CDumbObject* CCanvasWidget::FindNamedChild(const QString& name) const
{
    return const_cast<CCanvasWidget*>(this)->GetChild(name);
}

CAllCanvasPages* CCanvasWidget::GetAllCanvasPages() const
{
    return dynamic_cast<CAllCanvasPages*>(FindNamedChild(kAllPagesName));
}

CAllCanvasDragWidgets* CCanvasWidget::GetDragWidgetCollection() const
{
    return dynamic_cast<CAllCanvasDragWidgets*>(FindNamedChild(kAllDragWidgetsName));
}

CAllCanvasTemplates* CCanvasWidget::GetAllCanvasTemplates() const
{
    return dynamic_cast<CAllCanvasTemplates*>(FindNamedChild(kAllTemplatesName));
}

CDrawPageBackground* CCanvasWidget::GetBackgroundDrawing() const
{
    return dynamic_cast<CDrawPageBackground*>(FindNamedChild(kBackgroundName));
}

void CCanvasWidget::SetBackgroundDrawing(CDrawPageBackground* background)
{
    if (CDumbObject* old = FindNamedChild(kBackgroundName))
        DeleteChild(old, false, false);
    if (!background)
        return;
    background->SetStringProperty(kNameKey, kBackgroundName, kSilent);
    AddChild(background);
}

void CCanvasWidget::CreateChildren()
{
    CSmartObject::CreateChildren();
    auto* pages = GetAllCanvasPages();
    if (!pages)
        pages = dynamic_cast<CAllCanvasPages*>(AddChild(new CAllCanvasPages(kAllPagesName, this, QString())));
    if (pages)
        pages->SetBoolProperty(kSearchModeKey, false, kSilent);
    auto* objects = GetDragWidgetCollection();
    if (!objects)
        objects = dynamic_cast<CAllCanvasDragWidgets*>(AddChild(new CAllCanvasDragWidgets(kAllDragWidgetsName, QString())));
    if (objects)
        objects->SetBoolProperty(kSearchModeKey, false, kSilent);
    auto* templates = GetAllCanvasTemplates();
    if (!templates) {
        templates = dynamic_cast<CAllCanvasTemplates*>(AddChild(new CAllCanvasTemplates(kAllTemplatesName, QString())));
        if (templates)
            templates->SetBoolProperty(kSerializeChildrenKey, false, kSilent);
        SetUpPages();
    }
    if (templates)
        templates->SetBoolProperty(kSearchModeKey, false, kSilent);
    EnsurePageNumberLabel();
    CreateContextMenu();
}

void CCanvasWidget::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    if (dynamic_cast<CDrawPageBackground*>(child)) {
        // The background paints every pixel.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
        DropBackgroundPicture();
    } else if (auto* objects = dynamic_cast<CAllCanvasDragWidgets*>(child)) {
        if (!objects->GetCanvasWidget())
            objects->SetCanvasWidget(this);
    } else if (auto* frame = dynamic_cast<CCanvasFrame*>(child)) {
        AddFrameSubWindow(frame);
    }
}

void CCanvasWidget::OnChildrenLoaded()
{
    CSmartObject::OnChildrenLoaded();
    RebuildSelection();
}

void CCanvasWidget::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    if (GetClassName() == QLatin1String(s_className))
        RegisterPreferences();
    CSmartObject::CreateAllCommunications();
    SetLinksCreated(true);
}

QWidget* CCanvasWidget::GetAssociatedWidget() const
{
    return const_cast<CCanvasWidget*>(this);
}

// --- Property changes, messages, requests ---------------------------------------------------------

void CCanvasWidget::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet);
    if (!change)
        return;
    switch (change->key) {
    case kCanvasModeKey:
        OnCanvasModeChanged();
        break;
    case kCurrentPageKey: {
        if (!change->changed)
            return;
        const int count = GetPageCount();
        const int page = GetIntProperty(kCurrentPageKey);
        if (page < 0)
            SetIntProperty(kCurrentPageKey, 0, kSilent);
        else if (page >= count)
            SetIntProperty(kCurrentPageKey, std::max(0, count - 1), kSilent);
        ShowCurrentPage();
        break;
    }
    case kCanvasZoomPercentKey:
        if (change->changed) {
            ApplyZoomToObjects();
            UpdateGridSpacing();
            viewport()->update();
        }
        break;
    case kGridSizeKey:
        if (change->changed) {
            UpdateGridSpacing();
            viewport()->update();
        }
        break;
    case kGridSnapOnKey:
        if (change->changed) {
            DropBackgroundPicture();
            viewport()->update();
        }
        break;
    case kShowPageNumberKey:
        UpdatePageNumberLabel();
        break;
    default:
        break;
    }
}

bool CCanvasWidget::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CDrawPageBackground::RESIZE) {
        // A zoom read with a document maps nothing: the objects read stand on the zoomed page
        // already, and a canvas not shown yet would keep the switch on until it is.
        if (parameter == CDrawPageBackground::kZoomChanged && !CArchive::IsArchiveActive()) {
            // The resize that follows maps the objects onto the zoomed page; it puts the value back.
            m_resizeContentsToRestore = GetBoolProperty(kCanvasResizeContentsKey);
            m_restoreResizeContents = true;
            SetBoolProperty(kCanvasResizeContentsKey, true, kNotifyWhenKeyNotifies);
        }
        CDrawPageBackground* background = GetBackgroundDrawing();
        if (!background)
            background = dynamic_cast<CDrawPageBackground*>(sender);
        DropBackgroundPicture();
        if (background)
            resize(background->GetDrawingRect().size());
        EnsurePageNumberLabel();
        return true;
    }
    if (id == CDrawPageBackground::REPAINT) {
        DropBackgroundPicture();
        viewport()->update();
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

bool CCanvasWidget::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == CANVAS_REQUEST && packet) {
        packet->SetArg(kCanvasWidgetEntry, ObjectAddress(this));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

bool CCanvasWidget::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == SYSTEM_LOCKED) {
        m_savedInteractionEnabled = m_interactionEnabled;
        m_interactionEnabled = false;
        EnableModeActions(false);
    } else if (id == SYSTEM_UNLOCKED) {
        m_interactionEnabled = m_savedInteractionEnabled;
        EnableModeActions(true);
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

void CCanvasWidget::ResetPropertiesToDefaults()
{
    CSmartObject::ResetPropertiesToDefaults();
    ApplyZoomToObjects();
    UpdateGridSpacing();
    EnsurePageNumberLabel();
    UpdatePageNumberLabel();
}

void CCanvasWidget::ApplyZoomToObjects()
{
    const double percent = GetDoubleProperty(kCanvasZoomPercentKey);
    for (CDragWidget* widget : DragWidgets())
        widget->SetDoubleProperty(CDragObject::kZoomFactorKey, percent / 100.0, kNotifyWhenKeyNotifies);
    if (CDrawPageBackground* background = GetBackgroundDrawing())
        background->SetDoubleProperty(CDrawPageBackground::kZoomPercentageKey, percent, kNotifyWhenKeyNotifies);
}

// --- Animations -----------------------------------------------------------------------------------

void CCanvasWidget::SetAnimation(CDataTransfer* packet)
{
    if (!packet || IsBeingRemoved())
        return;
    const QVariant* on = packet->GetArg(QStringLiteral("Animate On"));
    const QVariant* name = packet->GetArg(QStringLiteral("Animate Name"));
    const QString key = name ? name->toString() : QString();
    if (on && on->toBool()) {
        if (!m_animations)
            m_animations = std::make_unique<QMap<QString, std::shared_ptr<CDataTransfer>>>();
        auto stored = std::make_shared<CDataTransfer>();
        stored->CopyArgs(*packet);
        m_animations->insert(key, stored);
    } else if (m_animations && m_animations->contains(key)) {
        const std::shared_ptr<CDataTransfer> stored = m_animations->value(key);
        Notify(ANIMATION, kAnimationRemoved, stored.get());
        m_animations->remove(key);
    }
    const bool any = m_animations && !m_animations->isEmpty();
    if (!any && m_animationTimer != -1) {
        killTimer(m_animationTimer);
        m_animationTimer = -1;
    } else if (any && m_animationTimer == -1) {
        m_animationTimer = startTimer(kAnimationPeriodMs, Qt::CoarseTimer);
        m_animationTicks = 0;
    }
}

void CCanvasWidget::StopCanvasAnimations()
{
    LogMessage(QStringLiteral("Stop canvas animations"), kLogBasic);
    Notify(ANIMATION, kAnimationsStopped, nullptr);
}

void CCanvasWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_animationTimer || m_animationTimer == -1) {
        QMdiArea::timerEvent(event);
        return;
    }
    const bool even = m_animationTicks % 2 == 0;
    if (m_animations) {
        for (const std::shared_ptr<CDataTransfer>& stored : std::as_const(*m_animations))
            stored->SetArg(QStringLiteral("Animate Command"), even);
    }
    Notify(ANIMATION, kAnimationTick, nullptr);
    Notify(ANIMATION, even ? kAnimateEven : kAnimateOdd, nullptr);
    ++m_animationTicks;
}

// --- Hot-spot groups ------------------------------------------------------------------------------

CHotSpotGroup* CCanvasWidget::GetOrCreateHotSpotGroup(const QString& name, CLinkageSystem* owner,
                                                      const QCursor& cursor)
{
    if (CHotSpotGroup* group = m_hotSpotGroups.value(name))
        return group;
    auto* group = new CHotSpotGroup(name, owner, cursor);
    m_hotSpotGroups.insert(name, group);
    return group;
}

CHotSpotGroup* CCanvasWidget::GetHotSpotGroup(const QString& name) const
{
    return m_hotSpotGroups.value(name);
}

bool CCanvasWidget::DeleteHotSpotGroup(const QString& name)
{
    const auto at = m_hotSpotGroups.find(name);
    if (at == m_hotSpotGroups.end())
        return false;
    delete at.value();
    m_hotSpotGroups.erase(at);
    return true;
}

bool CCanvasWidget::SetHotSpotItem(const QString& name, int item, const QPolygon& points, bool map)
{
    CHotSpotGroup* group = m_hotSpotGroups.value(name);
    if (!group || item < 0 || item >= group->GetItemCount())
        return false;
    QPolygon polygon = points;
    if (map) {
        CTransformation* x = m_xTransform.AcquireTransformation();
        CTransformation* y = m_yTransform.AcquireTransformation();
        for (QPoint& p : polygon) {
            p.setX(int(x->Scale2ToScale(p.x())));
            p.setY(int(y->Scale2ToScale(p.y())));
        }
        m_yTransform.ReleaseTransformation();
        m_xTransform.ReleaseTransformation();
    }
    return group->SetItem(item, polygon);
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CCanvasWidget::GetClassVersion() const
{
    return 3;
}

QPixmap CCanvasWidget::GetClassIcon()
{
    return zv::ClassIcon<CCanvasWidget>();
}

QString CCanvasWidget::GetSourceFileName()
{
    return QStringLiteral("CanvasWidget");
}
