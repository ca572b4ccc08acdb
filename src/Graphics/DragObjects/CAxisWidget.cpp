// The axis object: key descriptors, construction, reactions to property changes, scaling, the
// property sheet, preferences, copies and reading of older documents.

#include "Graphics/DragObjects/CAxisWidget.h"

#include "Configuration/CConfiguration.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "PropertySystem/CEditPropertiesDialog.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QBitmap>
#include <QtGui/QFont>

#include <cmath>

using Axis = CAxisWidget;

ZV_REGISTER_PROPERTY_KEY(Axis::kAxisBCoefficientKey, "AxisBCoefficient", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisDrawingByParentKey, "AxisDrawingByParent", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisEditTransformationKey, "AxisEditTransformation", PropertyType::Text,
                         QStringLiteral("EditTransformation"));
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisExtendedEditorKey, "AxisExtendedEditor", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisHiddenKey, "AxisHidden", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisHighScaleKey, "AxisHighScale", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisLabelColorKey, "AxisLabelColor", PropertyType::Colour, 0xff000000u);
ZV_REGISTER_FONT_PROPERTY_KEY(Axis::kAxisLabelFontKey, "AxisLabelFont", "QFont(\"Arial\",10,QFont::Bold)");
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisLabelKey, "AxisLabel", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisLockMinScaleToZeroKey, "AxisLockMinScaleToZero", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisLowScaleKey, "AxisLowScale", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisMaxScaleKey, "AxisMaxScale", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisMaxTransformRangeKey, "AxisMaxTransformRange", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisMinScaleKey, "AxisMinScale", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisNumMajorTicsKey, "AxisNumMajorTics", PropertyType::Choice, 2);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisNumMinorTicsKey, "AxisNumMinorTics", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisNumberColorKey, "AxisNumberColor", PropertyType::Colour, 0xff000000u);
ZV_REGISTER_FONT_PROPERTY_KEY(Axis::kAxisNumberFontKey, "AxisNumberFont", "QFont(\"Arial\",8)");
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisOrientationKey, "AxisOrientation", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisParameterKey, "AxisParameter", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisPenColorKey, "AxisPenColor", PropertyType::Colour, 0xff000000u);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisPenWeightKey, "AxisPenWeight", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisScalingModeKey, "AxisScalingMode", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisTypeKey, "AxisType", PropertyType::Choice, 2);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisVLogAlphaKey, "AxisVLogAlpha", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Axis::kAxisVLogBetaKey, "AxisVLogBeta", PropertyType::Real, 10.0);
ZV_REGISTER_PROPERTY_KEY(Axis::kShowAxisLabelKey, "ShowAxisLabel", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Axis::kShowAxisNumbersKey, "ShowAxisNumbers", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Axis::kShowAxisTicsKey, "ShowAxisTics", PropertyType::Switch, true);

ZV_REGISTER_CLASS(CAxisWidget, CDragObject);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Axis::kAxisEditTransformationKey, "",
     QT_TRANSLATE_NOOP("CAxisWidget",
                       "Edit default transformation for this axis' parameter.  Change all instances of this parameter.")},
    {Axis::kAxisHiddenKey, QT_TRANSLATE_NOOP("CAxisWidget", "Hide Axis"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Check to hide the axis."), true},
    {Axis::kAxisHighScaleKey, QT_TRANSLATE_NOOP("CAxisWidget", "Axis High"),
     QT_TRANSLATE_NOOP("CAxisWidget", "High scaling range. Editable if in FIXED_SCALE mode."), true},
    {Axis::kAxisLabelColorKey, QT_TRANSLATE_NOOP("CAxisWidget", "Axis Color"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Choose the color for the axis labels."), true},
    {Axis::kAxisLabelFontKey, QT_TRANSLATE_NOOP("CAxisWidget", "Label Font"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Set the font for the label."), true},
    {Axis::kAxisLowScaleKey, QT_TRANSLATE_NOOP("CAxisWidget", "Axis Low"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Low scaling range. Editable if in FIXED_SCALE mode."), true},
    {Axis::kAxisMaxScaleKey, QT_TRANSLATE_NOOP("CAxisWidget", "Axis Max"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Maximum scaling range. Not normally editable."), true},
    {Axis::kAxisMinScaleKey, QT_TRANSLATE_NOOP("CAxisWidget", "Axis Min"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Minimum scaling range. Not normally editable."), true},
    {Axis::kAxisNumMajorTicsKey, QT_TRANSLATE_NOOP("CAxisWidget", "Major Ticks"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Choose the approximate number of major ticks for the axis."), true},
    {Axis::kAxisNumMinorTicsKey, QT_TRANSLATE_NOOP("CAxisWidget", "Minor Ticks"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Enter the number of minor ticks."), true},
    {Axis::kAxisNumberColorKey, QT_TRANSLATE_NOOP("CAxisWidget", "Number Color"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Set the color for the numbers."), true},
    {Axis::kAxisNumberFontKey, QT_TRANSLATE_NOOP("CAxisWidget", "Number Font"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Set the font for the numbers."), true},
    {Axis::kAxisPenColorKey, QT_TRANSLATE_NOOP("CAxisWidget", "Pen Color"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Set the color for the axis."), true},
    {Axis::kAxisPenWeightKey, QT_TRANSLATE_NOOP("CAxisWidget", "Pen Weight"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Set the pen weight for the axis."), true},
    {Axis::kAxisScalingModeKey, QT_TRANSLATE_NOOP("CAxisWidget", "Mode"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Choose how to scale this data."), true},
    {Axis::kAxisTypeKey, QT_TRANSLATE_NOOP("CAxisWidget", "Axis Type"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Choose the desired type of axis."), true},
    {Axis::kShowAxisLabelKey, QT_TRANSLATE_NOOP("CAxisWidget", "Show Label"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Show or hide the axis label."), true},
    {Axis::kShowAxisNumbersKey, QT_TRANSLATE_NOOP("CAxisWidget", "Show Numbers"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Show or hide the axis numbers."), true},
    {Axis::kShowAxisTicsKey, QT_TRANSLATE_NOOP("CAxisWidget", "Show Ticks"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Show or hide the axis ticks."), true},
};

// The preferences of every axis, in the order the preferences list shows them.
struct AxisPreference
{
    qint32 key;
    const char* alias;
    const char* prompt;
};

const AxisPreference kPreferences[] = {
    {Axis::kAxisNumMajorTicsKey, QT_TRANSLATE_NOOP("CAxisWidget", "Major Ticks"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Enter the number of major ticks for all the axes.")},
    {Axis::kAxisPenWeightKey, QT_TRANSLATE_NOOP("CAxisWidget", "Pen Weight"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Enter the pen weight in pixels for the axes.")},
    {Axis::kAxisPenColorKey, QT_TRANSLATE_NOOP("CAxisWidget", "Pen Color"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Click to choose the color for the axis pen color.")},
    {Axis::kAxisNumberFontKey, QT_TRANSLATE_NOOP("CAxisWidget", "Number Font"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Click to choose the font for axis numbers.")},
    {Axis::kAxisNumberColorKey, QT_TRANSLATE_NOOP("CAxisWidget", "Number Color"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Click to choose the color for the axis numbers.")},
    {Axis::kAxisLabelFontKey, QT_TRANSLATE_NOOP("CAxisWidget", "Label Font"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Click to choose the font for the axis label.")},
    {Axis::kAxisLabelColorKey, QT_TRANSLATE_NOOP("CAxisWidget", "Label Color"),
     QT_TRANSLATE_NOOP("CAxisWidget", "Click to choose the color for the axis label.")},
    {Axis::kShowAxisTicsKey, "", ""},
    {Axis::kShowAxisNumbersKey, "", ""},
    {Axis::kShowAxisLabelKey, "", ""},
};

QString Translated(const char* text)
{
    return *text ? CAxisWidget::tr(text) : QString();
}

QStringList CountTexts()
{
    QStringList texts;
    for (int i = 1; i <= 20; ++i)
        texts << QString::number(i);
    return texts;
}

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CAxisWidget", kKeyTexts);
    zv::MarkKeysNotifying({Axis::kAxisExtendedEditorKey, Axis::kAxisParameterKey});
    const auto descriptor = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    const auto choices = [&](qint32 key, const QStringList& texts) {
        if (CPropertyRegisterItem* item = descriptor(key))
            item->SetEditor(new CPropertyStringComboBoxEditor(texts, false, true));
    };
    choices(Axis::kAxisNumMajorTicsKey, CountTexts());
    choices(Axis::kAxisNumMinorTicsKey, CountTexts());
    choices(Axis::kAxisScalingModeKey,
            {Axis::tr("Scale to first plot"), Axis::tr("Scale to all plots"), Axis::tr("Fixed scale")});
    choices(Axis::kAxisTypeKey, {Axis::tr("Linear Axis"), Axis::tr("Log Axis"), Axis::tr("HyperLog Axis")});
    if (CPropertyRegisterItem* item = descriptor(Axis::kAxisNumMinorTicsKey))
        item->SetValidator(new CIntValidator(0, 100));
    if (CPropertyRegisterItem* item = descriptor(Axis::kAxisPenWeightKey))
        item->SetValidator(new CIntValidator(0, 10));
    if (CPropertyRegisterItem* item = descriptor(Axis::kAxisHighScaleKey))
        item->SetValidator(new CDoubleValidator(0, 0, 2, nullptr, false, true));
    for (const qint32 key : {Axis::kAxisLowScaleKey, Axis::kAxisMaxScaleKey, Axis::kAxisMinScaleKey})
        if (CPropertyRegisterItem* item = descriptor(key))
            item->SetValidator(new CDoubleValidator(0, 0, 2, nullptr, true, true));
    if (CPropertyRegisterItem* item = descriptor(Axis::kAxisEditTransformationKey)) {
        auto* button = new CPropertyActionEditor(Axis::tr("Edit Transformation..."));
        button->m_bCallHandlers = true;
        item->SetEditor(button);
    }
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CAxisWidget::CAxisWidget()
    : QWidget(nullptr)
    , CDragObject(QStringLiteral("AxisWidget"), QString())
{
    InitAxis();
}

CAxisWidget::CAxisWidget(qint32 orientation, QWidget* parent, const QString& name, const QString& description)
    : QWidget(parent)
    , CDragObject(name, description)
{
    InitAxis();
    setObjectName(name);
    SetIntProperty(kAxisOrientationKey, orientation, kNotifyWhenKeyNotifies);
    UpdateExtent(false);
    SetScaleRange(0, 10000);
}

CAxisWidget::~CAxisWidget() = default;

void CAxisWidget::InitAxis()
{
    FirstConstruction().Run(SetUpDescriptors);
    BuildPropertySheet();
    setMouseTracking(true);
    setAttribute(Qt::WA_MouseNoMask);
    CopyShowFlags();
}

void CAxisWidget::BuildPropertySheet()
{
    ClearProperties();
    const QColor noColour;
    const QColor gray(Qt::gray);
    const auto rows = [this](std::initializer_list<qint32> keys, qint32 state) {
        for (const qint32 key : keys)
            AddProperty(key, state, CEditPropertyItem::PropertyRow);
    };
    AddNamedProperty(tr("Scaling"), noColour, gray);
    rows({kAxisScalingModeKey}, CEditPropertyItem::Unlocked);
    rows({kAxisMaxScaleKey, kAxisMinScaleKey}, CEditPropertyItem::Locked);
    AddNamedProperty(tr("Data Zooming"), noColour, gray);
    rows({kAxisLowScaleKey, kAxisHighScaleKey}, CEditPropertyItem::Unlocked);
    AddNamedProperty(tr("Axis Ticks"), noColour, gray);
    rows({kAxisNumMajorTicsKey, kAxisNumMinorTicsKey}, CEditPropertyItem::Unlocked);
    AddNamedProperty(tr("Drawing"), noColour, gray);
    rows({kShowAxisTicsKey, kShowAxisNumbersKey, kShowAxisLabelKey, kAxisPenWeightKey, kAxisPenColorKey,
          kAxisNumberFontKey, kAxisNumberColorKey, kAxisLabelFontKey, kAxisLabelColorKey},
         CEditPropertyItem::Unlocked);
}

// --- Settings into the painter -----------------------------------------------------------------

void CAxisWidget::SetAxisLabel(const QString& text, quint32 notifyMode)
{
    SetStringProperty(kAxisLabelKey, text, notifyMode);
}

CAxisWidget::ScaleInputs CAxisWidget::ReadScaleInputs() const
{
    ScaleInputs in;
    in.type = GetIntProperty(kAxisTypeKey);
    in.min = GetDoubleProperty(kAxisMinScaleKey);
    in.low = GetDoubleProperty(kAxisLowScaleKey);
    in.high = GetDoubleProperty(kAxisHighScaleKey);
    in.max = GetDoubleProperty(kAxisMaxScaleKey);
    in.majorCount = GetIntProperty(kAxisNumMajorTicsKey);
    in.minorCount = GetIntProperty(kAxisNumMinorTicsKey);
    in.bCoefficient = GetDoubleProperty(kAxisBCoefficientKey);
    in.vlogAlpha = GetDoubleProperty(kAxisVLogAlphaKey);
    in.vlogBeta = GetDoubleProperty(kAxisVLogBetaKey);
    in.maxTransformRange = GetDoubleProperty(kAxisMaxTransformRangeKey);
    return in;
}

void CAxisWidget::CopyShowFlags()
{
    Painter.showLabel = GetBoolProperty(kShowAxisLabelKey);
    Painter.showNumbers = GetBoolProperty(kShowAxisNumbersKey);
    Painter.showTicks = GetBoolProperty(kShowAxisTicsKey);
}

bool CAxisWidget::DrawnByParent() const
{
    return GetBoolProperty(kAxisDrawingByParentKey);
}

QWidget* CAxisWidget::DrawingWidget()
{
    return DrawnByParent() && parentWidget() ? parentWidget() : this;
}

void CAxisWidget::ApplyAxisProperties(bool repaint)
{
    const ScaleInputs in = ReadScaleInputs();
    // Exact comparison: any change of an input rebuilds, nothing else does.
    if (!(in == m_scale)) {
        Painter.SetupScale(in.type, in.min, in.low, in.high, in.max, in.majorCount, in.minorCount, in.bCoefficient,
                           in.vlogAlpha, in.vlogBeta, in.maxTransformRange);
        m_scale = in;
    }
    CopyShowFlags();
    if (repaint)
        CGraphUtils::UpdateWidget(DrawingWidget());
}

int CAxisWidget::MeasureAxisExtent() const
{
    if (GetBoolProperty(kAxisHiddenKey))
        return 0;
    return Painter.GetLabelExtent(GetFontProperty(kAxisLabelFontKey), GetFontProperty(kAxisNumberFontKey));
}

void CAxisWidget::UpdateExtent(bool send)
{
    CopyShowFlags();
    const int extent = MeasureAxisExtent();
    if (GetIntProperty(kAxisOrientationKey) == kHorizontal) {
        setMinimumHeight(extent);
        setMaximumHeight(extent);
    } else {
        setMinimumWidth(extent);
        setMaximumWidth(extent);
    }
    if (send)
        SendMessage(EXTENT_CHANGED, kNoParameter, nullptr);
}

void CAxisWidget::UpdateMask()
{
    if (rect().isEmpty())
        return;
    if (DrawnByParent()) {
        QBitmap nothing(size());
        nothing.fill(Qt::color0);
        setMask(nothing);
    } else {
        clearMask();
    }
}

// --- Property changes --------------------------------------------------------------------------

void CAxisWidget::SendScalingChanged()
{
    SendMessage(SCALING_CHANGED, GetIntProperty(kAxisScalingModeKey), nullptr);
}

void CAxisWidget::OnPropertyChanged(CDataTransfer* packet)
{
    CDragObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    if (!id)
        return;
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    const bool quiet = control && control->toInt() == kNotifyLoaded;
    const qint32 key = id->toInt();
    if (key == kAxisParameterKey) {
        const qint32 index = GetIntProperty(kAxisParameterKey);
        if (LabelMenuEnabled && index >= 0 && index < ParameterNames.size())
            SetAxisLabel(ParameterNames.at(index), kNotifyWhenKeyNotifies);
        if (!quiet)
            ApplyAxisProperties(true);
        return;
    }
    if (quiet)
        return;
    switch (key) {
    case kAxisScalingModeKey: {
        const bool fixed = GetIntProperty(kAxisScalingModeKey) == kFixedScale;
        NotifyPropertyState(kAxisLowScaleKey, fixed);
        NotifyPropertyState(kAxisHighScaleKey, fixed);
        SendScalingChanged();
        ApplyAxisProperties(true);
        break;
    }
    case kAxisLowScaleKey:
    case kAxisHighScaleKey:
        SendScalingChanged();
        ApplyAxisProperties(true);
        break;
    case kShowAxisLabelKey:
    case kShowAxisNumbersKey:
    case kShowAxisTicsKey:
        // UpdateExtent copies the show flags into the painter before it measures.
        UpdateExtent(true);
        ApplyAxisProperties(true);
        break;
    case kAxisNumberFontKey:
    case kAxisLabelFontKey:
    case kAxisHiddenKey:
        UpdateExtent(true);
        ApplyAxisProperties(true);
        break;
    case kAxisExtendedEditorKey:
        SetExtendedEditor(GetBoolProperty(kAxisExtendedEditorKey));
        ApplyAxisProperties(true);
        break;
    case kAxisDrawingByParentKey:
        // The mask follows who draws the axis, or a widget that paints itself would stay hidden.
        UpdateMask();
        ApplyAxisProperties(true);
        break;
    default:
        ApplyAxisProperties(true);
        break;
    }
}

void CAxisWidget::SetExtendedEditor(bool on)
{
    if (on) {
        if (FindPropertyItem(kAxisTypeKey))
            ReplaceProperty(kAxisTypeKey, kAxisEditTransformationKey, CEditPropertyItem::Unlocked,
                            CEditPropertyItem::PropertyRow);
        if (!FindPropertyItem(kAxisScalingModeKey)) {
            const qsizetype at = IndexOfPropertyItem(kAxisMinScaleKey);
            InsertProperty(at < 0 ? GetPropertyItems().size() : at, kAxisScalingModeKey, CEditPropertyItem::Unlocked,
                           CEditPropertyItem::PropertyRow);
        }
    } else {
        if (FindPropertyItem(kAxisEditTransformationKey))
            ReplaceProperty(kAxisEditTransformationKey, kAxisTypeKey, CEditPropertyItem::Unlocked,
                            CEditPropertyItem::PropertyRow);
        RemoveEditPropertyItem(kAxisScalingModeKey);
    }
}

void CAxisWidget::PrepareEditProperties(CEditProperties* dialog)
{
    CDragObject::PrepareEditProperties(dialog);
    if (auto* sheet = dynamic_cast<CEditPropertiesDialog*>(dialog))
        sheet->SetShowReset(false);
    const bool fixed = GetIntProperty(kAxisScalingModeKey) == kFixedScale;
    NotifyPropertyState(kAxisLowScaleKey, fixed);
    NotifyPropertyState(kAxisHighScaleKey, fixed);
}

void CAxisWidget::ActionButtonClicked(const QString& text)
{
    if (text == QLatin1String(kEditTransformationAction))
        SendMessage(EDIT_TRANSFORMATION, GetIntProperty(kAxisParameterKey), nullptr);
}

void CAxisWidget::CreateAllCommunications()
{
    if (GetRoot()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
            CConfigurationSection* graphics = configuration->GetSection(QStringLiteral("Graphics"));
            for (const AxisPreference& preference : kPreferences)
                graphics->AddSubsectionPreference(preference.key, this, QStringLiteral("Axes"), 1,
                                                  Translated(preference.alias), Translated(preference.prompt), false,
                                                  QString());
        }
    }
    CDragObject::CreateAllCommunications();
}

// --- Scaling -----------------------------------------------------------------------------------

void CAxisWidget::AdoptTransformRange(CSmartTransform* transform)
{
    CSmartTransform* own = Painter.Transform();
    if (!transform || !own->GetBoolProperty(CSmartTransform::kDataZoomModeKey))
        return;
    transform->AcquireTransformation();
    const double max = transform->LinearToQuantitated(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey));
    if (max > 1 && std::fabs(max - own->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey)) >= 1e-6) {
        own->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, max, kNotifyWhenKeyNotifies);
        own->SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, kNotifyWhenKeyNotifies);
        // Announced to the axis itself, so that the owner hears of the new scaling and the ticks
        // follow.
        SetIntProperty(kAxisScalingModeKey, kScaleToAllPlots, kNotifyAlways);
    }
    transform->ReleaseTransformation();
}

void CAxisWidget::AdoptTransformScale(CSmartTransform* transform)
{
    if (!transform)
        return;
    const auto q = [transform](double x) { return transform->LinearToQuantitated(x); };
    const double min = q(transform->GetDoubleProperty(CSmartTransform::kMinLinearRangeKey));
    const double max = q(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey));
    SetDoubleProperty(kAxisMaxScaleKey, max, kSilent);
    SetDoubleProperty(kAxisMinScaleKey, min, kSilent);
    // A fixed scale is the user's range: adopting the data's scale again and again must not move it.
    if (GetIntProperty(kAxisScalingModeKey) != kFixedScale) {
        SetDoubleProperty(kAxisLowScaleKey, min, kSilent);
        SetDoubleProperty(kAxisHighScaleKey, max, kSilent);
    }
    m_storedVersion = GetClassVersion();
}

void CAxisWidget::SetScaleRange(double low, double high)
{
    if (GetIntProperty(kAxisScalingModeKey) == kFixedScale) {
        SetDoubleProperty(kAxisLowScaleKey, low, kNotifyPartnersOnly);
        SetDoubleProperty(kAxisHighScaleKey, high, kNotifyPartnersOnly);
    } else {
        SetDoubleProperty(kAxisMinScaleKey, low, kNotifyPartnersOnly);
        SetDoubleProperty(kAxisLowScaleKey, low, kNotifyPartnersOnly);
        SetDoubleProperty(kAxisMaxScaleKey, high, kNotifyPartnersOnly);
        SetDoubleProperty(kAxisHighScaleKey, high, kNotifyPartnersOnly);
    }
    ApplyAxisProperties(false);
}

// --- Copies and documents ----------------------------------------------------------------------

void CAxisWidget::CopyFrom(CDumbObject* source)
{
    if (auto* other = dynamic_cast<CAxisWidget*>(source); other && other != this) {
        if (parentWidget())
            setGeometry(other->geometry());
        ParameterNames = other->ParameterNames;
        Painter.CopyFrom(other->Painter);
        // The ticks came with the painter: they were built from the other's scale inputs.
        m_scale = other->m_scale;
    }
    CDragObject::CopyFrom(source);
    UpdateExtent(true);
}

void CAxisWidget::ConvertPropertiesFromVersion(quint16 storedVersion)
{
    CDragObject::ConvertPropertiesFromVersion(storedVersion);
    m_convertedVersion = storedVersion;
    if (storedVersion <= 1 && GetIntProperty(kAxisTypeKey) > kHighestAxisType)
        SetIntProperty(kAxisTypeKey, kHighestAxisType, kSilent);
}

void CAxisWidget::OnChildrenSerialized(CArchive& archive)
{
    CDragObject::OnChildrenSerialized(archive);
    // A write leaves the settings as they were, and every change of them measures the axis
    // again: only a read has an extent to measure.
    if (!archive.IsLoading())
        return;
    UpdateExtent(true);
    // The conversion hook runs only for a version other than the class's own.
    m_storedVersion = m_convertedVersion >= 0 ? m_convertedVersion : qint32(GetClassVersion());
    m_convertedVersion = -1;
    if (m_storedVersion == 0)
        SetDoubleProperty(kAxisLowScaleKey, GetDoubleProperty(kAxisMinScaleKey), kSilent);
    ApplyAxisProperties(false);
}

QWidget* CAxisWidget::GetAssociatedWidget() const
{
    return const_cast<CAxisWidget*>(this);
}

quint16 CAxisWidget::GetClassVersion() const
{
    return 2;
}

QPixmap CAxisWidget::GetClassIcon()
{
    return zv::ClassIcon<CAxisWidget>();
}

QString CAxisWidget::GetSourceFileName()
{
    return QStringLiteral("AxisWidget");
}
