// The definition-point handle: its keys, placing and constraining, drag, keys, wheel, menu, tool
// tip, drawing and editing.

#include "StateModel/CanvasObjects/ZV_DragDefinitionPoint.h"

#include "Platform/LogCalls.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QStatusBar>

#include <algorithm>
#include <cmath>

using Handle = CZV_DragDefinitionPoint;

ZV_REGISTER_PROPERTY_KEY(Handle::kSizeKey, "DF_Size", PropertyType::Integer, 30);
ZV_REGISTER_PROPERTY_KEY(Handle::kSelectedPenWidthKey, "DF_SelectedPenWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Handle::kUnSelectedPenWidthKey, "DF_UnSelectedPenWidth", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Handle::kPenColorKey, "DF_PenColor", PropertyType::Colour, 0xff000000u);
ZV_REGISTER_PROPERTY_KEY(Handle::kBasicFillColorKey, "DF_BasicFillColor", PropertyType::Colour, 0xffffffffu);
ZV_REGISTER_PROPERTY_KEY(Handle::kSelectedFillColorKey, "DF_SelectedFillColor", PropertyType::Colour, 0xffffaa7fu);
ZV_REGISTER_PROPERTY_KEY(Handle::kFitOnFillColorKey, "DF_FitOnFillColor", PropertyType::Colour, 0xffff557fu);
ZV_REGISTER_PROPERTY_KEY(Handle::kTransparencyKey, "DF_Transparency", PropertyType::Real, 50.0);
ZV_REGISTER_PROPERTY_KEY(Handle::kEditDefinitionPointKey, "DF_EditDefinitionPoint", PropertyType::Text,
                         QStringLiteral("Edit Definition Point"));
ZV_REGISTER_PROPERTY_KEY(Handle::kShowToolTipsKey, "DF_ShowToolTips", PropertyType::Switch, true);

ZV_REGISTER_CLASS(CZV_DragDefinitionPoint, CDragRectangle);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Handle::kSizeKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Size"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Set the size of the control point."), true},
    {Handle::kSelectedPenWidthKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Pen Width Selected"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Enter the pen width when it is selected."), true},
    {Handle::kUnSelectedPenWidthKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Pen Width Not Selected"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Enter the pen width when it is not selected."), true},
    {Handle::kPenColorKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Pen Color"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Enter the pen color."), true},
    {Handle::kBasicFillColorKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Fill Color Not Selected"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Enter the fill color for the control point not selected."), true},
    {Handle::kSelectedFillColorKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Fill Color Selected"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Enter the selected fill color for the control point."), true},
    {Handle::kFitOnFillColorKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Triangular Tip Color"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Enter the fill color for triangular tips of control points."),
     true},
    {Handle::kTransparencyKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Transparency"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Enter the transparency of the control point."), true},
    {Handle::kEditDefinitionPointKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Edit Definition Point"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Click to edit the definition point."), false},
    {Handle::kShowToolTipsKey, QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Show Tool Tips"),
     QT_TRANSLATE_NOOP("CZV_DragDefinitionPoint", "Check to see tool tips when hovering over the CDP."), false},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CZV_DragDefinitionPoint", kKeyTexts);
    const auto validate = [](qint32 key, QValidator* validator) {
        if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(key))
            item->SetValidator(validator);
        else
            delete validator;
    };
    validate(Handle::kSizeKey, new CIntValidator(0, 200));
    validate(Handle::kSelectedPenWidthKey, new CIntValidator(0, 10));
    validate(Handle::kUnSelectedPenWidthKey, new CIntValidator(0, 10));
    validate(Handle::kTransparencyKey, new CDoubleValidator(0, 100, 2));
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Handle::kEditDefinitionPointKey)) {
        auto* button = new CPropertyActionEditor(
            QCoreApplication::translate("CZV_DragDefinitionPoint", "Edit Definition Point"));
        button->m_bCallHandlers = true;
        item->SetEditor(button);
    }
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// Two numbers equal up to rounding: within 1e-12 when either is 0, else within 1e-12 of the
// smaller magnitude.
bool FuzzyEqual(double a, double b)
{
    if (a == 0 || b == 0)
        return std::fabs(a - b) <= 1e-12;
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

// Both transformations of a canvas, acquired for one computation and released with the scope.
class CAcquiredAxes
{
public:
    explicit CAcquiredAxes(CCanvasWidget* canvas) : m_canvas(canvas)
    {
        if (!canvas)
            return;
        x = canvas->GetXTransform().AcquireTransformation();
        y = canvas->GetYTransform().AcquireTransformation();
    }
    ~CAcquiredAxes()
    {
        if (!m_canvas)
            return;
        m_canvas->GetYTransform().ReleaseTransformation();
        m_canvas->GetXTransform().ReleaseTransformation();
    }
    CAcquiredAxes(const CAcquiredAxes&) = delete;
    CAcquiredAxes& operator=(const CAcquiredAxes&) = delete;
    bool Valid() const { return x && y; }

    const CTransformation* x = nullptr;
    const CTransformation* y = nullptr;

private:
    CCanvasWidget* m_canvas;
};

}  // namespace

Handle::CZV_DragDefinitionPoint(CZV_ParameterDefinitionPoint* point, const QString& name, const QString& secondName)
    : CDragRectangle(name, secondName)
{
    SetUp();
    if (point) {
        m_point.Set(point);
        point->SetHandle(this);
    }
}

Handle::CZV_DragDefinitionPoint()
    : CDragRectangle(QStringLiteral("DragDefinitionPoint"), QString())
{
    SetUp();
}

Handle::~CZV_DragDefinitionPoint() = default;

void Handle::SetUp()
{
    FirstConstruction().Run(SetUpDescriptors);
    SetIntProperty(kUserDeletableKey, 0, kNotifyWhenKeyNotifies);
    for (const CControlHandle& handle : GetControlHandles()) {
        if (CControlHandle* grip = GetControlHandle(handle.type))
            grip->visible = false;
    }
    setStatusTip(tr("Scrollwheel & <shift>Up/Down changes line-spread.  Arrows move CDP.  <+Alt> small increment move."));
    ClearProperties();
    for (const qint32 key : {kSizeKey, kSelectedPenWidthKey, kUnSelectedPenWidthKey, kPenColorKey, kSelectedFillColorKey,
                             kBasicFillColorKey, kFitOnFillColorKey, kTransparencyKey, kEditDefinitionPointKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

CZV_ParameterDefinitionPoint* Handle::GetPoint() const
{
    return dynamic_cast<CZV_ParameterDefinitionPoint*>(m_point.Get());
}

CZV_CellTypeParameter* Handle::GetProfile() const
{
    CZV_ParameterDefinitionPoint* point = GetPoint();
    return point ? point->GetProfile() : nullptr;
}

QPixmap Handle::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragDefinitionPoint>([] { return QPixmap(); });
}

int Handle::FillAlpha(double transparencyPercent)
{
    return int((100.0 - transparencyPercent) * 255.0 / 100.0);
}

void Handle::RepaintCanvas()
{
    if (CCanvasWidget* canvas = GetCanvas())
        CGraphUtils::UpdateWidget(canvas);
}

// --- Following the point ---------------------------------------------------------------------------

void Handle::MoveTo(const QPointF& target, QPointF* offset)
{
    const bool outer = !m_inMove;
    m_inMove = true;
    CDragRectangle::MoveTo(target, offset);
    if (outer)
        m_inMove = false;
}

void Handle::MoveToStateValue(double state)
{
    CCanvasWidget* canvas = GetCanvas();
    CAcquiredAxes axes(canvas);
    if (!axes.Valid())
        return;
    const QRectF r = GetDisplayedRect();
    const double left = axes.x->LinearToScale(state) - r.width() / 2;
    MoveTo(QPointF(left, r.top()));
}

void Handle::MoveToParamValue(double param)
{
    CCanvasWidget* canvas = GetCanvas();
    CAcquiredAxes axes(canvas);
    if (!axes.Valid())
        return;
    const QRectF r = GetDisplayedRect();
    const double top = axes.y->TransformedToScale(param) - r.height() / 2;
    MoveTo(QPointF(r.left(), top));
}

void Handle::OnSpreadChanged(double /*spread*/)
{
    RepaintCanvas();
}

void Handle::PlaceAtPoint()
{
    CZV_ParameterDefinitionPoint* point = GetPoint();
    CZV_Value* state = point ? point->GetState() : nullptr;
    CZV_Value* param = point ? point->GetParam() : nullptr;
    CCanvasWidget* canvas = GetCanvas();
    if (!state || !param || !canvas)
        return;
    QPointF target;
    {
        CAcquiredAxes axes(canvas);
        if (!axes.Valid())
            return;
        const QRectF r = GetDisplayedRect();
        target = QPointF(axes.x->LinearToScale(state->GetCurrentValue()) - r.width() / 2,
                         axes.y->TransformedToScale(param->GetCurrentValue()) - r.height() / 2);
    }
    const QPointF now = GetDisplayedRect().topLeft();
    if (FuzzyEqual(target.x(), now.x()) && FuzzyEqual(target.y(), now.y())) {
        RecomputeGeometry(false);
        return;
    }
    const bool wasPlacing = m_placing;
    m_placing = true;
    MoveTo(target);
    m_placing = wasPlacing;
}

QPointF Handle::ConstrainPosition(const QPointF& position)
{
    const QPointF kept = CDragRectangle::ConstrainPosition(position);
    CZV_ParameterDefinitionPoint* point = GetPoint();
    if (!point || m_placing || point->IsUpdating())
        return kept;
    CZV_Value* stateValue = point->GetState();
    CZV_Value* paramValue = point->GetParam();
    CAcquiredAxes axes(GetCanvas());
    if (!stateValue || !paramValue || !axes.Valid())
        return kept;
    const QRectF r = GetDisplayedRect();
    const QPointF centre = kept + QPointF(r.width() / 2, r.height() / 2);
    double state = axes.x->ScaleToLinear(centre.x());
    state = std::max(std::min(state, axes.x->maxLinear), axes.x->minLinear);
    double param = axes.y->ScaleToTransformed(centre.y());
    param = std::max(std::min(param, axes.y->maxTransform), axes.y->Transform(axes.y->minLinear));
    const double acceptedState = stateValue->ConstrainValue(state, true);
    const double acceptedParam = paramValue->ConstrainValue(param, true);
    return QPointF(axes.x->LinearToScale(acceptedState) - r.width() / 2,
                   axes.y->TransformedToScale(acceptedParam) - r.height() / 2);
}

QRectF Handle::AdjustRect(const QRectF& rect)
{
    CZV_ParameterDefinitionPoint* point = GetPoint();
    CZV_Value* stateValue = point ? point->GetState() : nullptr;
    CZV_Value* paramValue = point ? point->GetParam() : nullptr;
    CAcquiredAxes axes(GetCanvas());
    if (!stateValue || !paramValue || !axes.Valid())
        return CDragRectangle::AdjustRect(rect);
    const double state = stateValue->GetCurrentValue();
    const double param = paramValue->GetCurrentValue();
    const QPointF centre = rect.center();
    // Written as "not equal" so that a not-a-number centre also counts as off the point.
    const bool offPoint = !(axes.x->ScaleToLinear(centre.x()) == state) || !(axes.y->ScaleToTransformed(centre.y()) == param);
    if (!offPoint)
        return rect;
    QRectF moved = rect;
    moved.moveCenter(QPointF(axes.x->LinearToScale(state), axes.y->TransformedToScale(param)));
    return moved;
}

bool Handle::ResizeAndReport(const QRectF& /*from*/, const QRectF& /*to*/)
{
    PlaceAtPoint();
    return false;
}

void Handle::ApplyPositionFromInches()
{
    PlaceAtPoint();
}

// --- Mouse, keys and wheel ------------------------------------------------------------------------

void Handle::DragMove(QMouseEvent* event)
{
    RepaintCanvas();
    CDragRectangle::DragMove(event);
}

void Handle::OnMoved(const QPointF& /*oldTopLeft*/, const QPointF& /*newTopLeft*/)
{
    CCanvasWidget* canvas = GetCanvas();
    if (GetBoolProperty(kShowStatusPositionKey) && IsDragging() && canvas) {
        QString text;
        {
            CAcquiredAxes axes(canvas);
            if (axes.Valid()) {
                const QPointF c = GetDisplayedRect().center();
                text = tr("%1 Moving: x: %2\t y: %3\t %y: %4")
                           .arg(GetName(), QString::number(axes.x->ScaleToLinear(c.x()), 'f', 2),
                                QString::number(axes.y->ScaleToLinear(c.y()), 'f', 2),
                                QString::number(axes.y->ScaleToTransformed(c.y()), 'f', 2));
            }
        }
        if (!text.isEmpty()) {
            if (QStatusBar* bar = GetStatusBar())
                bar->showMessage(text);
        }
    }
    RepaintCanvas();
}

void Handle::HandleMouseRelease(QMouseEvent* event)
{
    CDragRectangle::HandleMouseRelease(event);
    CZV_ParameterDefinitionPoint* point = GetPoint();
    CZV_CellType* cellType = point ? point->GetCellType() : nullptr;
    if (cellType && cellType->GetBoolProperty(CZV_CellType::kImmediateAnalysisModeKey))
        Submit(QStringLiteral("bState = SetAllowSubmitRecursion(0); AnalyzeData(); SetAllowSubmitRecursion(bState);"));
}

void Handle::OnSelectionChanged(bool selected)
{
    // Selection is not logged: the handle only tells its cell type which profile to show.
    CZV_ParameterDefinitionPoint* point = GetPoint();
    if (!selected || !point)
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("DefinitionPointLabel"), ObjectAddress(static_cast<CCommonInterface*>(point)));
    SendMessage(DEFINITION_POINT_SELECTED, -1, &packet);
    if (CZV_ParameterDefinitionPoint* still = GetPoint())
        still->UpdateLineSpread();
}

void Handle::MakeSpreadManual(CZV_CellTypeParameter* profile)
{
    if (GetBoolProperty(kSelectedKey) && profile->GetIntProperty(CZV_CellTypeParameter::kVarianceSourceKey) == 0)
        profile->SetIntProperty(CZV_CellTypeParameter::kVarianceSourceKey, 2, kNotifyWhenKeyNotifies);
}

bool Handle::HandleKeyPress(QKeyEvent* event)
{
    if (!event || !(event->modifiers() & Qt::ShiftModifier) || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down))
        return CDragRectangle::HandleKeyPress(event);
    CZV_ParameterDefinitionPoint* point = GetPoint();
    CZV_Value* sd = point ? point->GetValue(QStringLiteral("SD")) : nullptr;
    CZV_CellTypeParameter* profile = point ? point->GetProfile() : nullptr;
    if (!sd || !profile)
        return false;
    MakeSpreadManual(profile);
    double spread = sd->GetCurrentValue() + (event->key() == Qt::Key_Up ? 0.2 : -0.2);
    spread = std::max(0.01, spread);
    LogNameValue(QStringLiteral("Drag Definition Point <shift>Up or Down"), spread, kLogBasic);
    profile->SetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey, spread, kNotifyWhenKeyNotifies);
    sd->SetDoubleProperty(CZV_Value::kCurrentValueKey, spread, kNotifyWhenKeyNotifies);
    return true;
}

void Handle::wheelEvent(QWheelEvent* event)
{
    CZV_CellTypeParameter* profile = GetProfile();
    if (!profile) {
        CDragRectangle::wheelEvent(event);
        return;
    }
    MakeSpreadManual(profile);
    const int notches = event->angleDelta().y() / 120;
    const double spread = std::max(
        0.01, profile->GetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey) + double(notches) / 5.0);
    LogNameValue(QStringLiteral("Drag Definition Point wheel event changing line spread"), spread, kLogComprehensive);
    profile->SetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey, spread, kNotifyWhenKeyNotifies);
    event->accept();
}

// --- Menu and tool tip ---------------------------------------------------------------------------

void Handle::CreateCustomMenuActions()
{
    BuildMenu(QGuiApplication::queryKeyboardModifiers());
}

void Handle::BuildMenu(Qt::KeyboardModifiers modifiers)
{
    CZV_ParameterDefinitionPoint* point = GetPoint();
    if (!point)
        return;
    ClearContextMenuActions();
    const auto entry = [this](const QString& text, const QString& statusTip, const QString& toolTip) {
        auto* action = new QAction(text, this);
        action->setStatusTip(statusTip);
        action->setToolTip(toolTip);
        AddContextMenuAction(action);
        return action;
    };
    const auto separator = [this] {
        auto* action = new QAction(this);
        action->setSeparator(true);
        AddContextMenuAction(action);
    };
    const QString leftTip = tr("Create a stage to the left that abuts with the first found stage.");
    connect(entry(tr("Create Stage to the Left"), leftTip, leftTip), &QAction::triggered, point,
            &CZV_ParameterDefinitionPoint::CreateZoneBackwards);
    const QString rightTip = tr("Create a stage to the right that abuts with the first found stage.");
    connect(entry(tr("Create Stage to the Right"), rightTip, rightTip), &QAction::triggered, point,
            &CZV_ParameterDefinitionPoint::CreateZoneForwards);
    separator();
    const QString branchTip = tr("Check to create a branch-point at this CDP.  Uncheck to delete the branch.");
    QAction* branch = entry(tr("CDP Branch"), branchTip, branchTip);
    branch->setCheckable(true);
    branch->setChecked(point->GetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey));
    branch->setEnabled(point->CanBeBranchPoint());
    connect(branch, &QAction::toggled, this, &CZV_DragDefinitionPoint::CreateBranch);
    if (modifiers & Qt::AltModifier) {
        separator();
        QAction* surface = entry(tr("Create Response Surface (Advanced Only)..."),
                                 tr("*Create a response surface for states, paramValues, and SDs."),
                                 tr("Create a response surface for states, paramValues, and SDs."));
        connect(surface, &QAction::triggered, point, &CZV_ParameterDefinitionPoint::CreateResponseFunction);
    }
}

void Handle::CreateBranch(bool bBranch)
{
    LogNameValue(QStringLiteral("Create Branch"), bBranch, kLogBasic);
    if (CZV_ParameterDefinitionPoint* point = GetPoint())
        point->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, bBranch, kNotifyWhenKeyNotifies);
}

QString Handle::ToolTipText() const
{
    CZV_ParameterDefinitionPoint* point = GetPoint();
    if (!point)
        return QStringLiteral("CDP");
    const QString end = QStringLiteral("\r\n");
    QString text = tr("CDP: %1").arg(point->GetName()) + end;
    QStringList links;
    const QString pointName = point->GetStringProperty(kUserNameKey);
    CZV_CellTypeParameter* ownProfile = point->GetProfile();
    for (CDumbObject* child : point->GetChildren()) {
        auto* value = dynamic_cast<CZV_Value*>(child);
        if (!value)
            continue;
        const QString valueName = value->GetStringProperty(kUserNameKey);
        text += QStringLiteral("%1\t %2\t %3\t %4")
                    .arg(valueName, QString::number(value->GetCurrentValue(), 'g', 6), value->GetEstimateText(),
                         value->GetFitStatusText())
              + end;
        CZV_AllRelations* relations = value->GetRelations();
        if (!relations)
            continue;
        for (CDumbObject* member : relations->GetChildren()) {
            auto* relation = dynamic_cast<CZV_Relation*>(member);
            CZV_Value* linked = relation ? relation->GetLinkedPoint() : nullptr;
            CZV_ParameterDefinitionPoint* linkedPoint = linked ? linked->GetPoint() : nullptr;
            CZV_CellTypeParameter* linkedProfile = linkedPoint ? linkedPoint->GetProfile() : nullptr;
            CZV_CellType* linkedCellType = linkedPoint ? linkedPoint->GetCellType() : nullptr;
            if (!linkedProfile || linkedProfile == ownProfile || !linkedCellType)
                continue;
            links.append(QStringLiteral("%1/%2\t-->%3/%4/%5")
                             .arg(pointName, valueName, linkedCellType->GetStringProperty(kUserNameKey),
                                  linkedProfile->GetStringProperty(kUserNameKey), linked->GetStringProperty(kUserNameKey)));
        }
    }
    if (!links.isEmpty()) {
        text += QStringLiteral("---------------") + end;
        for (const QString& line : std::as_const(links))
            text += line + end;
    }
    return text;
}

bool Handle::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && GetBoolProperty(kShowToolTipsKey))
        setToolTip(ToolTipText());
    return CDragRectangle::event(event);
}

// --- Drawing -------------------------------------------------------------------------------------

Handle::MaskKey Handle::CurrentMaskKey() const
{
    MaskKey key;
    key.widgetSize = size();
    const QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    key.pixelRatio = window ? window->devicePixelRatio() : 1.0;
    const QRectF r = GetObjectRect();
    key.offset = r.topLeft() - QPointF(geometry().topLeft());
    key.objectSize = r.size();
    key.selected = GetBoolProperty(kSelectedKey);
    key.hoverFrame = IsHovered() && IsHoverFrameEnabled();
    key.penWidth = GetIntProperty(key.selected ? kSelectedPenWidthKey : kUnSelectedPenWidthKey);
    key.penAlpha = qAlpha(GetUIntProperty(kPenColorKey));
    key.fillAlpha = std::clamp(FillAlpha(GetDoubleProperty(kTransparencyKey)), 0, 255);
    if (CZV_ParameterDefinitionPoint* point = GetPoint()) {
        key.stateFit = point->GetState() && point->GetState()->GetBoolProperty(CZV_Value::kFitStatusKey);
        key.paramFit = point->GetParam() && point->GetParam()->GetBoolProperty(CZV_Value::kFitStatusKey);
    }
    return key;
}

void Handle::UpdateMask()
{
    // The base leaves the mask alone while dragging, hidden or overridden; a cleared mask (the
    // override state) is set again in full.
    if (IsDragging() || !isVisible() || GetOverrideState() || mask().isEmpty()) {
        m_maskKey.reset();
        CDragRectangle::UpdateMask();
        if (isVisible() && !IsDragging() && !GetOverrideState())
            m_maskKey = CurrentMaskKey();
        return;
    }
    const MaskKey key = CurrentMaskKey();
    if (m_inMove && m_maskKey && *m_maskKey == key) {
        // The mask is in widget coordinates and the handle's shape sits where it sat: it stands.
        Notify(DRAG_WIDGET_CHANGED, kNotifyPlain, nullptr);
        update();
        return;
    }
    CDragRectangle::UpdateMask();
    m_maskKey = key;
}

void Handle::UpdateWidgetGeometry()
{
    const double margin = GetHandleMargin();
    const QRect wanted = CGraphUtils::ToAlignedRect(GetFrameRect().adjusted(-margin, -margin, margin, margin));
    const QPointF offset = GetObjectRect().topLeft() - QPointF(wanted.topLeft());
    const bool sameContent = m_inMove && HasPicture() && wanted.size() == size() && offset == m_contentOffset
                             && GetDoubleProperty(kRotationAngleKey) == 0.0;
    m_contentOffset = offset;
    if (!sameContent) {
        CDragRectangle::UpdateWidgetGeometry();
        return;
    }
    // The base's steps but for dropping the picture, which is in widget coordinates.
    setGeometry(wanted);
    PlaceHandles();
    SetConformActive(false);
    CGraphUtils::UpdateWidget(this);
}

void Handle::DrawObject(QPainter* painter)
{
    painter->save();
    const QRectF r = GetObjectRect();
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    const bool selected = GetBoolProperty(kSelectedKey);
    const double transparency = GetDoubleProperty(kTransparencyKey);
    const auto brushOf = [transparency](quint32 argb) {
        QColor colour = QColor::fromRgba(argb);
        colour.setAlpha(std::clamp(FillAlpha(transparency), 0, 255));
        return QBrush(colour, Qt::SolidPattern);
    };
    painter->setPen(MakePen(GetUIntProperty(kPenColorKey),
                            GetIntProperty(selected ? kSelectedPenWidthKey : kUnSelectedPenWidthKey), Qt::SolidLine));
    painter->setBrush(brushOf(GetUIntProperty(selected ? kSelectedFillColorKey : kBasicFillColorKey)));
    painter->drawEllipse(QRectF(x + w / 4, y + h / 4, w / 2, h / 2));
    painter->drawLine(QPoint(int(x + w / 4), int(y + h / 2)), QPoint(int(x + 3 * w / 4), int(y + h / 2)));
    painter->drawLine(QPoint(int(x + w / 2), int(y + h / 4)), QPoint(int(x + w / 2), int(y + 3 * h / 4)));
    CZV_ParameterDefinitionPoint* point = GetPoint();
    const auto fitOn = [](CZV_Value* value) { return value && value->GetBoolProperty(CZV_Value::kFitStatusKey); };
    painter->setBrush(brushOf(GetUIntProperty(kFitOnFillColorKey)));
    if (point && fitOn(point->GetState())) {
        painter->drawPolygon(QPolygonF({QPointF(x, y + h / 2), QPointF(x + w / 4, y + h / 2 - h / 8),
                                        QPointF(x + w / 4, y + h / 2 + h / 8)}),
                             Qt::OddEvenFill);
        painter->drawPolygon(QPolygonF({QPointF(x + w, y + h / 2), QPointF(x + 3 * w / 4, y + h / 2 - h / 8),
                                        QPointF(x + 3 * w / 4, y + h / 2 + h / 8)}),
                             Qt::OddEvenFill);
    }
    if (point && fitOn(point->GetParam())) {
        painter->drawPolygon(QPolygonF({QPointF(x + w / 2, y), QPointF(x + w / 2 - w / 8, y + h / 4),
                                        QPointF(x + w / 2 + w / 8, y + h / 4)}),
                             Qt::OddEvenFill);
        painter->drawPolygon(QPolygonF({QPointF(x + w / 2, y + h), QPointF(x + w / 2 - w / 8, y + 3 * h / 4),
                                        QPointF(x + w / 2 + w / 8, y + 3 * h / 4)}),
                             Qt::OddEvenFill);
    }
    painter->restore();
}

// --- Editing and properties ----------------------------------------------------------------------

int Handle::EditProperties(bool modal, QWidget* parent)
{
    CZV_ParameterDefinitionPoint* point = GetPoint();
    if (!point)
        return CDragRectangle::EditProperties(modal, parent);
    const int result = point->Edit(modal, parent);
    RecomputeGeometry(false);
    Submit(QStringLiteral("StartProcessing();"));
    return result;
}

void Handle::OnActionProperty(qint32 propertyId)
{
    if (propertyId != kEditDefinitionPointKey)
        return;
    if (CZV_ParameterDefinitionPoint* point = GetPoint())
        point->Edit(true, nullptr);
}

void Handle::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    const bool quiet = control && control->toInt() == kNotifyLoaded;
    if (id && !quiet) {
        const qint32 key = id->toInt();
        if (key == kSizeKey) {
            const double size = GetIntProperty(kSizeKey);
            SetSize(size, size);
        } else if (key == kSelectedPenWidthKey || key == kPenColorKey || key == kBasicFillColorKey
                   || key == kFitOnFillColorKey || key == kTransparencyKey) {
            DropPicture();
            update();
        }
    }
    CDragRectangle::OnPropertyChanged(packet);
}

void Handle::OnAddedToParent()
{
    const double s = GetIntProperty(kSizeKey);
    SetObjectPoints({QPointF(0, 0), QPointF(s, 0), QPointF(s, s), QPointF(0, s)});
    PlaceAtPoint();
    CDragRectangle::OnAddedToParent();
}

void Handle::OnChildrenSerialized(CArchive& archive)
{
    CDragRectangle::OnChildrenSerialized(archive);
    SetIntProperty(kUserDeletableKey, 0, kNotifyWhenKeyNotifies);
}

void Handle::CreateAllCommunications()
{
    // The graph places the handle on its canvas; the handle neither looks for one nor reparents.
}
