// The drag widget's construction, key descriptors, property list, notifications, property changes,
// links and the override state.  Geometry and handles: CDragWidgetGeometry.cpp; archives and
// copies: CDragWidgetSerialize.cpp.

#include "Graphics/Canvas/CDragWidget.h"

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/IconCache.h"
#include "SmartSystem/CLiveObjects.h"
#include "mathematics/CNRPlus.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CIntValidator.h"

#include <QtCore/QByteArray>

#include <limits>

ZV_REGISTER_PROPERTY_KEY(CDragWidget::kCanShowControlsKey, "CanShowControls", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kCanZoomKey, "CanZoom", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kConformModeKey, "ConformMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kControlSizeKey, "ControlSize", PropertyType::Integer, 16);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kEnableCopyKey, "EnableCopy", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kEnableMovingKey, "EnableMoving", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kEnableMultiplySelectingKey, "EnableMultiplySelecting", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kEnableRotatingKey, "EnableRotating", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kEnableSelectingKey, "EnableSelecting", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kEnableSizingKey, "EnableSizing", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kFlagForSavingImageKey, "FlagForSavingImage", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kFreezeDragWidgetKey, "FreezeDragWidget", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kImageFilePathKey, "ImageFilePath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kImageFormatKey, "ImageFormat", PropertyType::Text, QStringLiteral("jpg"));
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kOnlyOneAllowedKey, "OnlyOneAllowed", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kOutputHeightKey, "OutputHeight", PropertyType::Real, -1.0);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kOutputResolutionKey, "OutputResolution", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kOutputWidthKey, "OutputWidth", PropertyType::Real, -1.0);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kPageNumberKey, "PageNumber", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kPcntTransparencyKey, "PcntTransparency", PropertyType::Integer, 50);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kRestrictiveKey, "Restrictive", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kRotationAngleKey, "RotationAngle", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kSavedImageSubFolderKey, "SavedImageSubFolder", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kSelectedKey, "Selected", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kSerializeObjectPointsKey, "SerializeObjectPoints", PropertyType::ByteArray,
                         QByteArray());
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kShowStatusPositionKey, "ShowStatusPosition", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kXDefaultSizeInInchesKey, "XDefaultSizeInInches", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kXPositionInInchesKey, "XPositionInInches", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kXSizeInInchesKey, "XSizeInInches", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kYDefaultSizeInInchesKey, "YDefaultSizeInInches", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kYPositionInInchesKey, "YPositionInInches", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CDragWidget::kYSizeInInchesKey, "YSizeInInches", PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CDragWidget, CDragObject);

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

const zv::KeyCaption kKeyTexts[] = {
    {CDragWidget::kConformModeKey, QT_TRANSLATE_NOOP("CDragWidget", "Conform Mode"),
     QT_TRANSLATE_NOOP("CDragWidget", "When on, vertices can deform to a hard boundary or restricted area.")},
    {CDragWidget::kFlagForSavingImageKey, QT_TRANSLATE_NOOP("CDragWidget", "Flag to Save"),
     QT_TRANSLATE_NOOP("CDragWidget", "Check to flag this object for saving its image."), true},
    {CDragWidget::kFreezeDragWidgetKey, QT_TRANSLATE_NOOP("CDragWidget", "Freeze"),
     QT_TRANSLATE_NOOP("CDragWidget", "When checked, the drag widget cannot be moved, sized, rotated, or deleted."),
     true},
    {CDragWidget::kOnlyOneAllowedKey, QT_TRANSLATE_NOOP("CDragWidget", "Only One Allowed"),
     QT_TRANSLATE_NOOP("CDragWidget", "Controls whether more than one of these objects can exist.")},
    {CDragWidget::kOutputHeightKey, QT_TRANSLATE_NOOP("CDragWidget", "Output Height"),
     QT_TRANSLATE_NOOP("CDragWidget", "Height to use for graphical output.  ")},
    {CDragWidget::kOutputResolutionKey, QT_TRANSLATE_NOOP("CDragWidget", "Output Resolution"),
     QT_TRANSLATE_NOOP("CDragWidget", "Resolution to use for graphical output.  ")},
    {CDragWidget::kOutputWidthKey, QT_TRANSLATE_NOOP("CDragWidget", "Output Width"),
     QT_TRANSLATE_NOOP("CDragWidget", "Width to use for graphical output.  ")},
    {CDragWidget::kPcntTransparencyKey, QT_TRANSLATE_NOOP("CDragWidget", "Transparency"),
     QT_TRANSLATE_NOOP("CDragWidget", "Amount of transparency (percent)"), true},
    {CDragWidget::kRestrictiveKey, QT_TRANSLATE_NOOP("CDragWidget", "Restrict Others"),
     QT_TRANSLATE_NOOP("CDragWidget", "When on, the object can become a restricted area")},
    {CDragWidget::kRotationAngleKey, QT_TRANSLATE_NOOP("CDragWidget", "Rotation Angle"),
     QT_TRANSLATE_NOOP("CDragWidget", "Rotation angle (degrees)"), true},
    {CDragWidget::kSavedImageSubFolderKey, QT_TRANSLATE_NOOP("CDragWidget", "Subfolder"),
     QT_TRANSLATE_NOOP("CDragWidget", "Subfolder for image output.")},
    {CDragWidget::kXDefaultSizeInInchesKey, QT_TRANSLATE_NOOP("CDragWidget", "Default X Size"),
     QT_TRANSLATE_NOOP("CDragWidget", "Enter the default x size in inches.")},
    {CDragWidget::kXPositionInInchesKey, QT_TRANSLATE_NOOP("CDragWidget", "X Position"),
     QT_TRANSLATE_NOOP("CDragWidget", "Enter the x position in inches."), true},
    {CDragWidget::kXSizeInInchesKey, QT_TRANSLATE_NOOP("CDragWidget", "X Size"),
     QT_TRANSLATE_NOOP("CDragWidget", "Enter the x size in inches."), true},
    {CDragWidget::kYDefaultSizeInInchesKey, QT_TRANSLATE_NOOP("CDragWidget", "Default Y Size"),
     QT_TRANSLATE_NOOP("CDragWidget", "Enter the default y size in inches.")},
    {CDragWidget::kYPositionInInchesKey, QT_TRANSLATE_NOOP("CDragWidget", "Y Position"),
     QT_TRANSLATE_NOOP("CDragWidget", "Enter the y position in inches."), true},
    {CDragWidget::kYSizeInInchesKey, QT_TRANSLATE_NOOP("CDragWidget", "Y Size"),
     QT_TRANSLATE_NOOP("CDragWidget", "Enter the y size in inches."), true},
};

void SetValidator(qint32 key, QValidator* validator)
{
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
        descriptor->SetValidator(validator);
    else
        delete validator;
}

// The descriptors of the keys, completed by the first drag widget of the run.
void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDragWidget", kKeyTexts);
    // Selected and PageNumber have no texts of their own but announce their changes.
    zv::MarkKeysNotifying({CDragWidget::kSelectedKey, CDragWidget::kPageNumberKey});
    if (CPropertyRegisterItem* controlSize = CPropertyManager::FindPropertyDescriptor(CDragWidget::kControlSizeKey))
        controlSize->keepOnCancel = true;

    SetValidator(CDragWidget::kPcntTransparencyKey, new CIntValidator(0, 100));
    if (CPropertyRegisterItem* transparency = CPropertyManager::FindPropertyDescriptor(CDragWidget::kPcntTransparencyKey))
        transparency->SetEditor(CPropertyEditorFactory::CreateSliderEditor(0, 2));
    SetValidator(CDragWidget::kRotationAngleKey, new CDoubleValidator(-360.0, 360.0, 2));
    if (CPropertyRegisterItem* angle = CPropertyManager::FindPropertyDescriptor(CDragWidget::kRotationAngleKey))
        angle->SetTextConversion(new CPropertyTextConversion(CDragWidget::kRotationAngleKey, 2));
    for (const qint32 key : {CDragWidget::kXPositionInInchesKey, CDragWidget::kYPositionInInchesKey})
        SetValidator(key, new CDoubleValidator(-kLargest, kLargest, 2));
    for (const qint32 key : {CDragWidget::kXSizeInInchesKey, CDragWidget::kYSizeInInchesKey})
        SetValidator(key, new CDoubleValidator(0.0, kLargest, 2));
    for (const qint32 key : {CDragWidget::kOutputWidthKey, CDragWidget::kOutputHeightKey})
        SetValidator(key, new CDoubleValidator(-1.0, kLargest, 1));

    if (CPropertyRegisterItem* resolution =
            CPropertyManager::FindPropertyDescriptor(CDragWidget::kOutputResolutionKey)) {
        auto* editor = new CPropertyStringComboBoxEditor();
        editor->valueMode = true;
        editor->SetItems({CDragWidget::tr("Screen Resolution"), CDragWidget::tr("150 DPI"), CDragWidget::tr("300 DPI"),
                          CDragWidget::tr("600 DPI"), CDragWidget::tr("1200 DPI")},
                         {-1, 150, 300, 600, 1200});
        resolution->SetEditor(editor);
        resolution->SetValidator(new CIntValidator(-1, 1200));
    }
    if (CPropertyRegisterItem* folder = CPropertyManager::FindPropertyDescriptor(CDragWidget::kImageFilePathKey))
        folder->defaultValue = CFileUtils::GetUserDocumentsFolder(false);
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

CDragWidget::CDragWidget()
    : QWidget(nullptr)
    , CDragObject(QStringLiteral("DragObject"), QString())
{
    SetUp();
}

CDragWidget::CDragWidget(const QString& name, const QString& description)
    : QWidget(nullptr)
    , CDragObject(name, description)
{
    SetUp();
}

void CDragWidget::SetUp()
{
    FirstConstruction().Run(SetUpDescriptors);
    SetUpPropertyList();

    const double size = GetIntProperty(kControlSizeKey);
    m_handles.resize(CControlHandle::kDragHandleCount);
    for (int type = 0; type < CControlHandle::kDragHandleCount; ++type) {
        CControlHandle& handle = m_handles[std::size_t(type)];
        const QPixmap cursor = zv::ResourcePixmap(CControlHandle::CursorPicturePath(type));
        InitControlHandle(handle, type == CControlHandle::kRotationGrip ? size + 4 : size, type, cursor);
        // The rotation centre and the grip show their cursor pictures as handles.
        if (type >= CControlHandle::kRotationCentre)
            handle.handlePicture = cursor;
    }
    m_handles[CControlHandle::kRotationCentre].visible = false;

    m_objectPoints = {QPointF(0, 0), QPointF(9, 0), QPointF(9, 9), QPointF(0, 9)};
    RecomputeGeometry(false);
    setMouseTracking(true);
    hide();
    setStatusTip(tr("Use controls to resize and rotate.  <Shift>click to multiple select.  <Alt>bypass grids."));
}

void CDragWidget::SetUpPropertyList()
{
    ClearProperties();
    const auto row = [this](qint32 key) {
        return AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    };
    AddNamedProperty(tr("Save Image"), QColor(), QColor());
    row(kFlagForSavingImageKey);
    row(kUserNameKey)->name = tr("File Name");
    row(kSavedImageSubFolderKey);
    AddNamedProperty(tr("Position and Size"), QColor(), QColor());
    for (const qint32 key : {kXPositionInInchesKey, kYPositionInInchesKey, kXSizeInInchesKey, kYSizeInInchesKey})
        row(key);
}

CDragWidget::~CDragWidget()
{
    hide();
    qDeleteAll(m_customMenuActions);
    m_customMenuActions.clear();
    m_currentHandle = nullptr;
    // The partner paints nothing more once this object is gone.
    if (CDragWidget* linked = GetLinkedDragWidget())
        linked->SetBeingRemoved(true);
}

// --- Links and states -----------------------------------------------------------------------------

bool CDragWidget::LinkTo(CDragWidget* other)
{
    if (!other || other == this || HasNotify(other, DRAG_WIDGET_LINK))
        return false;
    // Both ways, so that each finds the other among its partners under the same identifier.
    const bool forward = CIRegisterNotify(other, DRAG_WIDGET_LINK, kAliasSameAsId, kDefaultPriority);
    const bool back = other->CIRegisterNotify(this, DRAG_WIDGET_LINK, kAliasSameAsId, kDefaultPriority);
    return forward && back;
}

CDragWidget* CDragWidget::GetLinkedDragWidget() const
{
    for (int start = 0;;) {
        int index = -1;
        CCommonInterface* partner = FindNotifyPartner(DRAG_WIDGET_LINK, start, &index);
        if (!partner)
            return nullptr;
        if (auto* widget = dynamic_cast<CDragWidget*>(partner))
            return widget;
        start = index + 1;
    }
}

void CDragWidget::SetOverrideState(bool state)
{
    if (state == m_overrideState)
        return;
    m_overrideState = state;
    CDragWidget* linked = GetLinkedDragWidget();
    if (linked && linked->GetOverrideState() != state) {
        linked->SetOverrideState(state);
        // Off: the partner shapes itself to its object again.
        if (!state)
            linked->UpdateMask();
    }
    // On: the whole widget rectangle shows and takes the mouse.
    if (state)
        clearMask();
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("OverrideState"), state);
    Notify(OVERRIDE_STATE_CHANGED, kNotifyPlain, &packet);
}

// --- Object model ---------------------------------------------------------------------------------

QWidget* CDragWidget::GetAssociatedWidget() const
{
    return const_cast<CDragWidget*>(this);
}

bool CDragWidget::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == DRAG_WIDGET_CHANGED) {
        // The partner rebuilt its mask; the guard of UpdateMask stops the echo.
        UpdateMask();
        return true;
    }
    if (id == CANVAS_ZOOMED || id == CANVAS_GEOMETRY_CHANGED) {
        RecomputeGeometry(false);
        return true;
    }
    if (id == SYSTEM_LOCKED) {
        m_savedContextMenuEnabled = m_contextMenuEnabled;
        m_contextMenuEnabled = false;
        m_locked = true;
    } else if (id == SYSTEM_UNLOCKED) {
        m_contextMenuEnabled = m_savedContextMenuEnabled;
        m_locked = false;
    }
    return CDragObject::OnNotify(sender, id, code, packet);
}

void CDragWidget::OnPropertyChanged(CDataTransfer* packet)
{
    CDragObject::OnPropertyChanged(packet);
    const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet);
    if (!change)
        return;
    // Whatever the object draws may have changed: the next paint draws it afresh.
    DropPicture();
    switch (change->key) {
    case kSelectedKey:
        if (change->changed)
            UpdateMask();
        OnSelectionChanged(GetBoolProperty(kSelectedKey));
        break;
    case kCanShowControlsKey:
        if (change->changed)
            UpdateMask();
        break;
    case kPageNumberKey: {
        ShowByPage();
        const qint32 page = GetIntProperty(kPageNumberKey);
        CDragWidget* linked = GetLinkedDragWidget();
        if (linked && linked->GetIntProperty(kPageNumberKey) != page)
            linked->SetIntProperty(kPageNumberKey, page, kNotifyWhenKeyNotifies);
        break;
    }
    case kRotationAngleKey:
        if (change->changed)
            RecomputeGeometry(false);
        break;
    case kXPositionInInchesKey:
    case kYPositionInInchesKey:
    case kXSizeInInchesKey:
    case kYSizeInInchesKey:
        ApplyPositionFromInches();
        break;
    case kFreezeDragWidgetKey:
        m_frozen = GetBoolProperty(kFreezeDragWidgetKey);
        break;
    default:
        break;
    }
}

void CDragWidget::CreateAllCommunications()
{
    // Objects outside the canvas's list (prototypes, templates) carry the marker, so that
    // subclasses keep them inert.
    const CSmartObject* parent = GetParentObject();
    if (parent && !dynamic_cast<const CAllCanvasDragWidgets*>(parent))
        SetMarkerFlag(true);
    CDataTransfer request;
    if (SendRequest(CCanvasWidget::CANVAS_REQUEST, &request)) {
        const QVariant* address = request.GetArg(QStringLiteral("Canvas Widget"));
        if (CCanvasWidget* canvas = address ? ::FindLiveObject<CCanvasWidget>(*address) : nullptr) {
            m_canvas = canvas;
            if (parentWidget() != canvas->viewport())
                setParent(canvas->viewport());
            // The canvas's zoom and its reset rebuild the geometry.
            CIRegisterNotify(canvas, CANVAS_ZOOMED);
            CIRegisterNotify(canvas, CANVAS_GEOMETRY_CHANGED);
        }
    }
    CDragObject::CreateAllCommunications();
}

void CDragWidget::ShowByPage()
{
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->ShowDragWidget(this, canvas->IsOnCurrentPage(this));
}

void CDragWidget::setVisible(bool visible)
{
    m_showPending = false;
    QWidget::setVisible(visible);
}

void CDragWidget::DeferShow()
{
    if (!isHidden())
        QWidget::setVisible(false);
    m_showPending = true;
}

bool CDragWidget::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    // A hosted graph asks its frame to go to the clipboard, or to be saved as an image file; the
    // selection is left as it was.
    if (id == COPY_TO_CLIPBOARD) {
        CopyToClipboard();
        return true;
    }
    if (id == SAVE_AS_IMAGE) {
        if (CCanvasWidget* canvas = GetCanvas()) {
            const bool wasSelected = GetBoolProperty(kSelectedKey);
            canvas->DeselectAll();
            canvas->SelectDragWidget(this, false);
            canvas->SaveSelectedObjectInStandardFormat(true);
            if (!wasSelected)
                canvas->DeselectAll();
        }
        return true;
    }
    // An accepted properties dialog hands the marked values on to the rest of a selection of the
    // same kind.
    if (id == FLAG_MESSAGE && parameter == 1) {
        if (CCanvasWidget* canvas = GetCanvas()) {
            const QList<CDragWidget*> selection = canvas->GetSelection();
            if (selection.size() > 1) {
                for (CDragWidget* other : selection) {
                    if (other != this && CIdentificationSystem::IsDerivedFrom(other->GetClassID(), GetClassID()))
                        CopyMarkedPropertiesTo(other);
                }
            }
        }
    }
    return CDragObject::ProcessMessage(sender, id, parameter, packet);
}

void CDragWidget::OnChildrenLoaded()
{
    CDragObject::OnChildrenLoaded();
    if (GetCanvas() && dynamic_cast<CAllCanvasDragWidgets*>(GetParentObject())) {
        ShowByPage();
        RecomputeGeometry(false);
    }
}

bool CDragWidget::IsUserDeletable()
{
    if (GetCanvas()
        && (GetBoolProperty(kEnableMovingKey) || GetBoolProperty(kEnableSizingKey) || GetBoolProperty(kEnableRotatingKey))
        && !m_frozen)
        return true;
    return GetIntProperty(kUserDeletableKey) != kNotDeletable;
}

void CDragWidget::ExerciseRandomly()
{
    RandomizeProperty();
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey) == 0
        || canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey) == 0)
        return;
    const double w = canvas->width();
    const double h = canvas->height();
    // Pixels of the canvas: the fractions of its width and height.
    const double r1 = std::trunc(CNRPlus::UniformRandom() * 32767.0) / 32767.0;
    if (GetBoolProperty(kEnableMovingKey) && !m_frozen)
        MoveTo(QPointF(w * r1, h * r1));
    const double r2 = std::trunc(CNRPlus::UniformRandom() * 32767.0) / 32767.0;
    if (GetBoolProperty(kEnableSizingKey) && !m_frozen)
        SetSize(w * r2, h * r2);
}

int CDragWidget::EditProperties(bool modal, QWidget* parent)
{
    const int result = CDragObject::EditProperties(modal, parent);
    RecomputeGeometry(false);
    return result;
}

quint16 CDragWidget::GetClassVersion() const
{
    return 0;
}

QPixmap CDragWidget::GetClassIcon()
{
    return zv::ClassIcon<CDragWidget>();
}

QString CDragWidget::GetSourceFileName()
{
    return QStringLiteral("DragWidget");
}

// --- Hooks with nothing to do by default ----------------------------------------------------------

void CDragWidget::RefreshContents() {}

void CDragWidget::CallPaintTo(QPainter* painter)
{
    PaintTo(painter);
}

void CDragWidget::SetDragCursor(const QCursor& cursor)
{
    setCursor(cursor);
}

bool CDragWidget::HandleKeyPress(QKeyEvent* /*event*/)
{
    return false;
}

void CDragWidget::PaintOverlay(QPainter* /*painter*/, const QRect& /*area*/) {}

void CDragWidget::CreateCustomMenuActions() {}

void CDragWidget::CallCreateCustomMenuActions()
{
    CreateCustomMenuActions();
}

CControlHandle& CDragWidget::AddControlHandle(int type, double size, const QPixmap& cursorPicture,
                                              const QPixmap& handlePicture)
{
    CControlHandle& handle = m_handles.emplace_back();
    InitControlHandle(handle, size, type, cursorPicture);
    handle.handlePicture = handlePicture;
    return handle;
}

void CDragWidget::HandleMousePress(QMouseEvent* /*event*/) {}

void CDragWidget::HandleMouseRelease(QMouseEvent* /*event*/) {}

void CDragWidget::DrawObject(QPainter* /*painter*/) {}
