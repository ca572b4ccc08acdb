#include "Transforms/CSmartTransform.h"

#include "Configuration/CConfiguration.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CUtils.h"
#include "mathematics/CStatistics.h"

#include <QtGui/QColor>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CSmartTransform, CDumbObject);

ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kTransformTypeKey, "TransformType", PropertyType::Choice, 4);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kMaxLinearRangeKey, "MaxLinearRange", PropertyType::Real, 10000.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kLockMaxLinearRangeKey, "LockMaxLinearRange", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kMinLinearRangeKey, "MinLinearRange", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kDataZoomModeKey, "DataZoomMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kLowLinearRangeKey, "LowLinearRange", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kHighLinearRangeKey, "HighLinearRange", PropertyType::Real, 10000.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kMaxTransformRangeKey, "MaxTransformRange", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kTransformDecadesKey, "TransformDecades", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kCalculateNumDecadesKey, "CalculateNumDecades", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kTransformBCoefKey, "TransformBCoef", PropertyType::Real, 10.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kLowScaleRangeKey, "LowScaleRange", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kHighScaleRangeKey, "HighScaleRange", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kLowScaleRange2Key, "LowScaleRange2", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kHighScaleRange2Key, "HighScaleRange2", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kLowScaleRange3Key, "LowScaleRange3", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kHighScaleRange3Key, "HighScaleRange3", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kQuantSlopeKey, "QuantSlope", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kQuantIntKey, "QuantInt", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kAutoMinVisibleAreaKey, "AutoMinVisibleArea", PropertyType::Real, 99.9);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kNegativePercentKey, "NegativePercent", PropertyType::Real, 0.1);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kVLogAlphaKey, "VLogAlpha", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kVLogBetaKey, "VLogBeta", PropertyType::Real, 10.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kVLogPCVKey, "VLogPCV", PropertyType::Real, 10.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kVLogQKey, "VLogQ", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kVLogBKey, "VLogB", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kVLogOFKey, "VLogOF", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kLogPlusBetaKey, "LogPlusBeta", PropertyType::Real, 10.0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kAutoBKey, "AutoB", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kMinLinearOptionKey, "MinLinearOption", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kPreferredTransformKey, "PreferredTransform", PropertyType::Choice, 4);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kAutoMinKey, "AutoMin", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartTransform::kCalcMinLinearRangeKey, "CalcMinLinearRange", PropertyType::Switch, false);

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kNoBound = CDoubleValidator::kNoBound;
constexpr double kLinearBound = 4294967295.0;
constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr quint32 kToPartners = CPropertyManager::kNotifyPartnersOnly;

// Captions and help texts, translated in the context of the class.
const zv::KeyCaption kKeyTexts[] = {
    {CSmartTransform::kTransformTypeKey, QT_TRANSLATE_NOOP("CSmartTransform", "Transform"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Choose the desired transform for this measurement.")},
    {CSmartTransform::kMaxLinearRangeKey, QT_TRANSLATE_NOOP("CSmartTransform", "Max Linear"),
     QT_TRANSLATE_NOOP("CSmartTransform", "The maximum linear value.")},
    {CSmartTransform::kLockMaxLinearRangeKey, QT_TRANSLATE_NOOP("CSmartTransform", "Max Linear Option"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Choose how to set the Max Linear value.  ")},
    {CSmartTransform::kMinLinearRangeKey, QT_TRANSLATE_NOOP("CSmartTransform", "Min Linear"),
     QT_TRANSLATE_NOOP("CSmartTransform", "The minimum linear value. ")},
    {CSmartTransform::kDataZoomModeKey, QT_TRANSLATE_NOOP("CSmartTransform", "Data Zoom Mode"),
     QT_TRANSLATE_NOOP("CSmartTransform", "If true, the will allow the low and high to be different than the min and max.")},
    {CSmartTransform::kLowLinearRangeKey, QT_TRANSLATE_NOOP("CSmartTransform", "Low Linear Range"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Enter the low linear range for data zooming.")},
    {CSmartTransform::kHighLinearRangeKey, QT_TRANSLATE_NOOP("CSmartTransform", "High Linear Range"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Enter the high linear range for data zooming.")},
    {CSmartTransform::kMaxTransformRangeKey, QT_TRANSLATE_NOOP("CSmartTransform", "Max Transform Range"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Maximum Transform Range.  Usually set internally.")},
    {CSmartTransform::kTransformDecadesKey, QT_TRANSLATE_NOOP("CSmartTransform", "Decades"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Enter the desired number of decades.")},
    {CSmartTransform::kCalculateNumDecadesKey, QT_TRANSLATE_NOOP("CSmartTransform", "Calculate Decades"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Calculates the number of decades from Max Linear.")},
    {CSmartTransform::kTransformBCoefKey, QT_TRANSLATE_NOOP("CSmartTransform", "B Value"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Adjusts the width of the linear portion for background variance.")},
    {CSmartTransform::kLowScaleRangeKey, QT_TRANSLATE_NOOP("CSmartTransform", "Low Scale"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Used internally.  Use varies.")},
    {CSmartTransform::kHighScaleRangeKey, QT_TRANSLATE_NOOP("CSmartTransform", "High Scale"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Used internally.  Use varies.")},
    {CSmartTransform::kLowScaleRange2Key, QT_TRANSLATE_NOOP("CSmartTransform", "Low Scale2"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Used internally.  Use varies.")},
    {CSmartTransform::kHighScaleRange2Key, QT_TRANSLATE_NOOP("CSmartTransform", "High Scale2"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Used internally.  Use varies.")},
    {CSmartTransform::kLowScaleRange3Key, QT_TRANSLATE_NOOP("CSmartTransform", "Low Scale3"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Used internally.  Use varies.")},
    {CSmartTransform::kHighScaleRange3Key, QT_TRANSLATE_NOOP("CSmartTransform", "High Scale3"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Used internally.  Use varies.")},
    {CSmartTransform::kQuantSlopeKey, QT_TRANSLATE_NOOP("CSmartTransform", "Quantitation Slope"),
     QT_TRANSLATE_NOOP("CSmartTransform", "The quantitation slope. Quantitation units are QSlope*ADC+QInt.")},
    {CSmartTransform::kQuantIntKey, QT_TRANSLATE_NOOP("CSmartTransform", "Quantitation Intercept"),
     QT_TRANSLATE_NOOP("CSmartTransform", "The quantitation intercept.  Quantitation units are QSlope*ADC+QInt.")},
    {CSmartTransform::kAutoMinVisibleAreaKey, QT_TRANSLATE_NOOP("CSmartTransform", "Percent of Area"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Auto-calculate the Min Linear value to show this area of the distribution.")},
    {CSmartTransform::kNegativePercentKey, QT_TRANSLATE_NOOP("CSmartTransform", "Percent of Max Linear"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Percent used to calculate the Min Linear value.")},
    {CSmartTransform::kVLogAlphaKey, QT_TRANSLATE_NOOP("CSmartTransform", "VLog Alpha"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Alpha coefficient for the VLog transform.")},
    {CSmartTransform::kVLogBetaKey, QT_TRANSLATE_NOOP("CSmartTransform", "VLog Beta"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Beta coefficient for the VLog transform.")},
    {CSmartTransform::kVLogPCVKey, QT_TRANSLATE_NOOP("CSmartTransform", "VLog %CV"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Percent CV for the VLog transform.")},
    {CSmartTransform::kVLogQKey, QT_TRANSLATE_NOOP("CSmartTransform", "VLog Q"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Q for the VLog transform.")},
    {CSmartTransform::kVLogBKey, QT_TRANSLATE_NOOP("CSmartTransform", "VLog B"),
     QT_TRANSLATE_NOOP("CSmartTransform", "B for the VLog transform.")},
    {CSmartTransform::kVLogOFKey, QT_TRANSLATE_NOOP("CSmartTransform", "VLog OF"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Objective function value.")},
    {CSmartTransform::kLogPlusBetaKey, QT_TRANSLATE_NOOP("CSmartTransform", "LogPlus/VLog Beta"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Beta coefficient for the LogPlus and VLog transforms.")},
    {CSmartTransform::kAutoBKey, QT_TRANSLATE_NOOP("CSmartTransform", "Auto B"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Check to automatically calculate B.")},
    {CSmartTransform::kMinLinearOptionKey, QT_TRANSLATE_NOOP("CSmartTransform", "Min Linear Option"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Choose how to calculate the minimum linear value.")},
    {CSmartTransform::kPreferredTransformKey, QT_TRANSLATE_NOOP("CSmartTransform", "Transform"),
     QT_TRANSLATE_NOOP("CSmartTransform", "Choose the default transform.")},
};

struct KeyValidation
{
    qint32 key;
    double bottom;
    double top;
    int decimals;
    bool noBottom;
    bool noTop;
};

const KeyValidation kKeyValidation[] = {
    {CSmartTransform::kMaxLinearRangeKey, -kNoBound, kNoBound, 2, false, false},
    {CSmartTransform::kMinLinearRangeKey, -kLinearBound, kLinearBound, 2, false, false},
    {CSmartTransform::kLowLinearRangeKey, -kLinearBound, kLinearBound, 2, false, false},
    {CSmartTransform::kHighLinearRangeKey, 0, 1e8, 2, true, true},
    {CSmartTransform::kTransformDecadesKey, 0, 10, 2, false, false},
    {CSmartTransform::kTransformBCoefKey, 0, kNoBound, 2, false, false},
    {CSmartTransform::kLowScaleRangeKey, -kNoBound, kNoBound, 2, false, false},
    {CSmartTransform::kHighScaleRangeKey, -kNoBound, kNoBound, 2, false, false},
    {CSmartTransform::kLowScaleRange2Key, -kNoBound, kNoBound, 2, false, false},
    {CSmartTransform::kHighScaleRange2Key, -kNoBound, kNoBound, 2, false, false},
    {CSmartTransform::kLowScaleRange3Key, -kNoBound, kNoBound, 2, false, false},
    {CSmartTransform::kHighScaleRange3Key, -kNoBound, kNoBound, 2, false, false},
    {CSmartTransform::kQuantSlopeKey, -kNoBound, kNoBound, 4, false, false},
    {CSmartTransform::kQuantIntKey, -kNoBound, kNoBound, 2, false, false},
    {CSmartTransform::kAutoMinVisibleAreaKey, 0, 100, 2, false, false},
    {CSmartTransform::kNegativePercentKey, 0, 100, 2, false, false},
    {CSmartTransform::kVLogAlphaKey, 0, kNoBound, 3, false, false},
    {CSmartTransform::kVLogBetaKey, 0.001, kNoBound, 3, false, false},
    {CSmartTransform::kVLogPCVKey, 0, kNoBound, 3, false, false},
    {CSmartTransform::kVLogQKey, 0, kNoBound, 8, false, false},
    {CSmartTransform::kVLogBKey, 0, kNoBound, 3, false, false},
    {CSmartTransform::kVLogOFKey, 0, kNoBound, 3, false, false},
    {CSmartTransform::kLogPlusBetaKey, 0.1, 10000, 3, false, false},
};

// Keys shown with their own number of decimals.
const std::pair<qint32, int> kKeyDecimals[] = {
    {CSmartTransform::kQuantSlopeKey, 4}, {CSmartTransform::kVLogAlphaKey, 3}, {CSmartTransform::kVLogBetaKey, 3},
    {CSmartTransform::kVLogPCVKey, 3},    {CSmartTransform::kVLogQKey, 8},     {CSmartTransform::kVLogBKey, 3},
    {CSmartTransform::kVLogOFKey, 3},     {CSmartTransform::kLogPlusBetaKey, 3},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CSmartTransform", kKeyTexts);
    for (const KeyValidation& range : kKeyValidation) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(range.key))
            descriptor->SetValidator(
                new CDoubleValidator(range.bottom, range.top, range.decimals, nullptr, range.noBottom, range.noTop));
    }
    for (const auto& [key, decimals] : kKeyDecimals) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->SetTextConversion(new CPropertyTextConversion(key, decimals));
    }
    const auto setChoices = [](qint32 key, const QStringList& texts) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(texts, false, true));
    };
    setChoices(CSmartTransform::kTransformTypeKey, CSmartTransform::TransformTypeNames());
    setChoices(CSmartTransform::kPreferredTransformKey, CSmartTransform::TransformTypeNames());
    setChoices(CSmartTransform::kLockMaxLinearRangeKey,
               {CSmartTransform::tr("Automatic"), CSmartTransform::tr("User Defined")});
    setChoices(CSmartTransform::kMinLinearOptionKey, {CSmartTransform::tr("Percent of Max Linear"),
                                                      CSmartTransform::tr("Percent of Area"),
                                                      CSmartTransform::tr("User Defined")});
    zv::MarkKeysNotifying({CSmartTransform::kTransformTypeKey, CSmartTransform::kPreferredTransformKey});
}

// The keys whose edits derive other settings: their rows make them announce changes.
constexpr qint32 kNotifyingKeys[] = {CSmartTransform::kMinLinearOptionKey,  CSmartTransform::kMaxLinearRangeKey,
                                     CSmartTransform::kMinLinearRangeKey,   CSmartTransform::kNegativePercentKey,
                                     CSmartTransform::kTransformDecadesKey, CSmartTransform::kCalculateNumDecadesKey};

// Scale range ends closer than 1e-6 are pulled one unit apart, in the direction of the range.
void GuardScaleRange(double& low, double& high)
{
    if (std::fabs(high - low) < 1e-6)
        high = high - low >= 0 ? low + 1 : low - 1;
}

}  // namespace

// --- Construction ----------------------------------------------------------------------------------

CSmartTransform::CSmartTransform()
{
    SetUpTransform();
}

CSmartTransform::CSmartTransform(EditRows rows) : m_rowsOnDemand(rows == EditRows::OnDemand)
{
    SetUpTransform();
}

CSmartTransform::CSmartTransform(const QString& name, double minLinear, double maxLinear, double maxTransformRange,
                                 double lowScale, double highScale)
    : CDumbObject(name, QString())
{
    SetUpTransform();
    SetDoubleProperty(kMaxLinearRangeKey, maxLinear, kSilent);
    SetDoubleProperty(kMinLinearRangeKey, minLinear, kSilent);
    SetDoubleProperty(kLowLinearRangeKey, minLinear, kSilent);
    SetDoubleProperty(kHighLinearRangeKey, maxLinear, kSilent);
    SetDoubleProperty(kMaxTransformRangeKey, maxTransformRange, kSilent);
    SetDoubleProperty(kLowScaleRangeKey, lowScale, kSilent);
    SetDoubleProperty(kHighScaleRangeKey, highScale, kSilent);
}

CSmartTransform::~CSmartTransform()
{
    // Owners release before they destroy the transform; a transformation still held goes with it
    // rather than being lost.
    delete m_transformation;
}

void CSmartTransform::SetUpTransform()
{
    static CFirstConstruction described;
    described.Run(SetUpDescriptors);
    if (m_rowsOnDemand)
        AddNotifyingEditors();
    else
        AddEditors();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kWhenFlagged);
}

QStringList CSmartTransform::TransformTypeNames()
{
    return {tr("Linear"), tr("Log"), tr("HyperLog"), tr("Hyperbolic Sine"), tr("VLog")};
}

void CSmartTransform::AddEditors()
{
    // Fresh rows: whatever waited for rows not made yet is gone with the old ones.
    m_rowsOnDemand = false;
    m_pendingRowFlags.clear();
    ClearProperties();
    const auto add = [this](qint32 key, qint32 lockState) { AddProperty(key, lockState, CEditPropertyItem::PropertyRow); };
    const auto heading = [this](const QString& text) { AddNamedProperty(text, QColor(Qt::gray), QColor()); };
    constexpr qint32 kLocked = CEditPropertyItem::Locked;
    constexpr qint32 kOpen = CEditPropertyItem::Unlocked;
    add(kTransformTypeKey, kOpen);
    add(kCalculateNumDecadesKey, kOpen);
    add(kTransformDecadesKey, kOpen);
    add(kAutoBKey, kOpen);
    add(kTransformBCoefKey, kOpen);
    add(kVLogAlphaKey, kOpen);
    add(kVLogBetaKey, kOpen);
    add(kVLogPCVKey, kLocked);
    add(kVLogQKey, kLocked);
    add(kVLogOFKey, kLocked);
    heading(tr("Maximum"));
    add(kLockMaxLinearRangeKey, kOpen);
    add(kMaxLinearRangeKey, kOpen);
    heading(tr("Minimum"));
    add(kMinLinearOptionKey, kOpen);
    add(kNegativePercentKey, kOpen);
    add(kAutoMinVisibleAreaKey, kOpen);
    add(kMinLinearRangeKey, kOpen);
    heading(tr("Quantitation"));
    add(kQuantSlopeKey, kOpen);
    add(kQuantIntKey, kOpen);
    heading(tr("Data Zooming"));
    add(kDataZoomModeKey, kLocked);
    add(kHighLinearRangeKey, kLocked);
    add(kLowLinearRangeKey, kLocked);
    // The edits that derive other settings must reach OnPropertyChanged.
    for (const qint32 key : kNotifyingKeys) {
        if (CEditPropertyItem* item = FindPropertyItem(key))
            item->notifyChanges = true;
    }
}

void CSmartTransform::AddNotifyingEditors()
{
    ClearProperties();
    for (const qint32 key : kNotifyingKeys)
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->notifyChanges = true;
}

void CSmartTransform::EnsureEditRows()
{
    if (!m_rowsOnDemand)
        return;
    const std::vector<PendingRowFlag> pending = std::move(m_pendingRowFlags);
    // What the rows made so far were given since, for the same rows of the full list.
    struct KeptRow
    {
        qint32 key;
        qint32 lockState;
        bool enabled, visible, marked, commandButton, notifyChanges, remembered, sharedSettings, takesPartInSystemLock;
        qint32 savedEnabledState;
        QString name, prompt;
        QVariant value;
    };
    std::vector<KeptRow> kept;
    for (const CEditPropertyItem* item : GetPropertyItems())
        kept.push_back({item->propertyId, item->lockState, item->enabled, item->visible, item->marked,
                        item->commandButton, item->notifyChanges, item->remembered, item->sharedSettings,
                        item->takesPartInSystemLock, item->savedEnabledState, item->name, item->prompt, item->value});
    AddEditors();
    for (const KeptRow& row : kept) {
        CEditPropertyItem* item = FindPropertyItem(row.key);
        if (!item)
            continue;
        item->lockState = row.lockState;
        item->enabled = row.enabled;
        item->visible = row.visible;
        item->marked = row.marked;
        item->commandButton = row.commandButton;
        item->notifyChanges = row.notifyChanges;
        item->remembered = row.remembered;
        item->sharedSettings = row.sharedSettings;
        item->takesPartInSystemLock = row.takesPartInSystemLock;
        item->savedEnabledState = row.savedEnabledState;
        item->name = row.name;
        item->prompt = row.prompt;
        item->value = row.value;
    }
    for (const PendingRowFlag& row : pending)
        if (CEditPropertyItem* item = FindPropertyItem(row.key))
            item->*row.flag = row.value;
}

bool CSmartTransform::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == SYSTEM_LOCKED || id == SYSTEM_UNLOCKED)
        EnsureEditRows();
    return CDumbObject::OnNotify(sender, id, code, packet);
}

void CSmartTransform::SetRowFlag(qint32 key, bool CEditPropertyItem::*flag, bool value)
{
    if (m_rowsOnDemand && !FindPropertyItem(key)) {
        // Only the newest state of a row counts.
        std::erase_if(m_pendingRowFlags,
                      [&](const PendingRowFlag& pending) { return pending.key == key && pending.flag == flag; });
        m_pendingRowFlags.push_back({key, flag, value});
    }
    if (flag == &CEditPropertyItem::visible)
        NotifyPropertyVisible(key, value);
    else
        NotifyPropertyState(key, value);
}

// --- The shared computed transformation ---------------------------------------------------------------

CTransformation* CSmartTransform::AcquireTransformation()
{
    if (!m_transformation)
        m_transformation = new CTransformation;
    UpdateTransformation();
    ++m_useCount;
    return m_transformation;
}

void CSmartTransform::ReleaseTransformation()
{
    if (!m_transformation)
        return;
    if (--m_useCount <= 0) {
        delete m_transformation;
        m_transformation = nullptr;
        m_useCount = 0;
    }
}

void CSmartTransform::UpdateTransformation()
{
    CTransformation* t = m_transformation;
    if (!t)
        return;
    ValidateSettings();

    t->type = GetIntProperty(kTransformTypeKey);
    t->maxLinear = GetDoubleProperty(kMaxLinearRangeKey);
    t->minLinear = GetDoubleProperty(kMinLinearRangeKey);
    t->calculateDecades = GetBoolProperty(kCalculateNumDecadesKey);
    t->decades = GetDoubleProperty(kTransformDecadesKey);
    t->quantSlope = GetDoubleProperty(kQuantSlopeKey);
    t->quantIntercept = GetDoubleProperty(kQuantIntKey);
    t->maxQuant = t->quantSlope * t->maxLinear + t->quantIntercept;
    if (t->maxQuant <= 0)
        t->maxQuant = 1;
    t->minQuant = t->quantSlope * t->minLinear + t->quantIntercept;
    t->maxTransform = GetDoubleProperty(kMaxTransformRangeKey);
    t->lowLinear = GetDoubleProperty(kLowLinearRangeKey);
    t->highLinear = GetDoubleProperty(kHighLinearRangeKey);
    if (t->highLinear - t->lowLinear < 1e-6)
        t->highLinear = t->lowLinear + 1;
    t->lowQuant = t->quantSlope * t->lowLinear + t->quantIntercept;
    t->highQuant = t->quantSlope * t->highLinear + t->quantIntercept;

    const auto guardDecades = [this, t] {
        if (t->decades <= 0) {
            SetDoubleProperty(kTransformDecadesKey, 4.0, kToPartners);
            t->decades = 4;
        }
    };
    if (t->type == CTransformation::HyperLog || t->type == CTransformation::HyperbolicSine) {
        t->bCoefficient = GetDoubleProperty(kTransformBCoefKey);
        guardDecades();
        if (t->decades > 1) {
            const double d = t->decades;
            const double b = t->bCoefficient;
            const double tenToMinusD = std::pow(10.0, -d);
            const double w = CStatistics::LambertWm1(-0.5 * d * (b + kLn10) * tenToMinusD);
            double c = std::exp(-kLn2 - d * kLn10 - w);
            if (0.5 * tenToMinusD >= c)
                c = 0.5 * tenToMinusD + 1e-5;
            t->sinhCofactor = c;
        }
    } else if (t->type == CTransformation::VLog) {
        t->vlogAlpha = GetDoubleProperty(kVLogAlphaKey);
        t->vlogBeta = GetDoubleProperty(kVLogBetaKey);
        t->bCoefficient = std::log(t->maxQuant / t->vlogBeta) * t->vlogBeta / t->decades - kLn10;
        guardDecades();
    }

    t->lowScale = GetDoubleProperty(kLowScaleRangeKey);
    t->highScale = GetDoubleProperty(kHighScaleRangeKey);
    t->lowScale2 = GetDoubleProperty(kLowScaleRange2Key);
    t->highScale2 = GetDoubleProperty(kHighScaleRange2Key);
    t->lowScale3 = GetDoubleProperty(kLowScaleRange3Key);
    t->highScale3 = GetDoubleProperty(kHighScaleRange3Key);
    GuardScaleRange(t->lowScale, t->highScale);
    GuardScaleRange(t->lowScale2, t->highScale2);
    GuardScaleRange(t->lowScale3, t->highScale3);

    t->PrepareKernels();
    t->transformedLow = t->Transform(t->lowQuant);
    t->transformedMin = t->Transform(t->minQuant);
    t->transformedHigh = t->Transform(t->highQuant);

    double span = t->highScale - t->lowScale;
    if (span == 0)
        span = 1;
    const double d = t->transformedHigh - t->transformedLow;
    t->scaleFactor = span / d;
    t->scaleFactor2 = (t->highScale2 - t->lowScale2) / d;
    t->scaleFactor3 = (t->highScale3 - t->lowScale3) / d;
    t->scale2PerScale = (t->highScale2 - t->lowScale2) / span;
    t->scale3PerScale = (t->highScale3 - t->lowScale3) / span;
}

// --- Settings ----------------------------------------------------------------------------------------

void CSmartTransform::ValidateSettings()
{
    if (GetDoubleProperty(kMaxLinearRangeKey) < 1)
        SetDoubleProperty(kMaxLinearRangeKey, 1.0, kToPartners);
    const qint32 type = GetIntProperty(kTransformTypeKey);
    if (GetDoubleProperty(kTransformDecadesKey) <= 0 && type == CTransformation::Linear) {
        SetDoubleProperty(kTransformDecadesKey, 4.0, kToPartners);
        SetBoolProperty(kCalculateNumDecadesKey, false, kToPartners);
    }
    if (GetDoubleProperty(kMaxTransformRangeKey) < 1)
        SetDoubleProperty(kMaxTransformRangeKey, 1.0, kToPartners);
    if (GetDoubleProperty(kQuantSlopeKey) <= 0)
        SetDoubleProperty(kQuantSlopeKey, 1.0, kToPartners);
    if (GetDoubleProperty(kTransformBCoefKey) < 10)
        SetDoubleProperty(kTransformBCoefKey, 10.0, kToPartners);
    if (type >= 1) {
        if (GetBoolProperty(kCalculateNumDecadesKey)) {
            const double quantMax =
                GetDoubleProperty(kQuantIntKey) + GetDoubleProperty(kQuantSlopeKey) * GetDoubleProperty(kMaxLinearRangeKey);
            SetDoubleProperty(kTransformDecadesKey, std::log10(quantMax), kToPartners);
        } else {
            QuantitateToDecades();
        }
    }
    if (GetIntProperty(kMinLinearOptionKey) == kPercentOfMaxLinear)
        SetDoubleProperty(kMinLinearRangeKey,
                          -GetDoubleProperty(kNegativePercentKey) * GetDoubleProperty(kMaxLinearRangeKey) / 100,
                          kToPartners);
    if (!GetBoolProperty(kDataZoomModeKey)) {
        SetDoubleProperty(kLowLinearRangeKey, GetDoubleProperty(kMinLinearRangeKey), kToPartners);
        SetDoubleProperty(kHighLinearRangeKey, GetDoubleProperty(kMaxLinearRangeKey), kToPartners);
    }
    if (m_autoBPending) {
        m_autoBPending = false;
        CalculateAutoB();
    }
}

void CSmartTransform::QuantitateToDecades()
{
    SetDoubleProperty(kQuantSlopeKey,
                      std::pow(10.0, GetDoubleProperty(kTransformDecadesKey)) / GetDoubleProperty(kMaxLinearRangeKey),
                      kToPartners);
    SetDoubleProperty(kQuantIntKey, 0.0, kToPartners);
}

void CSmartTransform::CalculateAutoB()
{
    const qint32 type = GetIntProperty(kTransformTypeKey);
    if (type != CTransformation::HyperLog && type != CTransformation::HyperbolicSine && type != CTransformation::VLog)
        return;
    const double m = GetBoolProperty(kCalculateNumDecadesKey) ? GetDoubleProperty(kMaxLinearRangeKey)
                                                              : std::pow(10.0, GetDoubleProperty(kTransformDecadesKey));
    const double b = CUtils::RoundToSignificantDigits(std::max(10.0, 0.001 * m), 1);
    SetDoubleProperty(kVLogBetaKey, b, kWhenFlagged);
    SetDoubleProperty(kTransformBCoefKey, b, kWhenFlagged);
}

void CSmartTransform::ApplyPercentOfMaxLinear()
{
    const double minimum = -GetDoubleProperty(kMaxLinearRangeKey) * GetDoubleProperty(kNegativePercentKey) / 100;
    SetDoubleProperty(kMinLinearRangeKey, minimum, kToPartners);
    SetDoubleProperty(kLowLinearRangeKey, minimum, kToPartners);
}

void CSmartTransform::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* idArg = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* controlArg = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!idArg)
        return;
    const qint32 id = idArg->toInt();
    const qint32 control = controlArg ? controlArg->toInt() : 0;

    if (id == kMinLinearOptionKey) {
        if (control == kNotifyLoaded)
            return;
        if (GetIntProperty(kMinLinearOptionKey) == kPercentOfMaxLinear)
            ApplyPercentOfMaxLinear();
    }
    if (control != kNotifyEdited)
        return;

    const qint32 type = GetIntProperty(kTransformTypeKey);
    const bool linear = type == CTransformation::Linear;
    if (id == kTransformTypeKey) {
        if (linear) {
            SetDoubleProperty(kQuantSlopeKey, 1.0, kToPartners);
            SetDoubleProperty(kQuantIntKey, 0.0, kToPartners);
        } else if (type == CTransformation::VLog) {
            SetBoolProperty(kAutoBKey, false, kToPartners);
            CalculateAutoB();
        } else if (type >= CTransformation::Log && type <= CTransformation::HyperbolicSine) {
            CalculateAutoB();
        }
    } else if (id == kMaxLinearRangeKey) {
        if (!linear)
            CalculateAutoB();
    } else if (id == kMinLinearRangeKey) {
        SetDoubleProperty(kLowLinearRangeKey, GetDoubleProperty(kMinLinearRangeKey), kToPartners);
    } else if (id == kNegativePercentKey) {
        if (GetIntProperty(kMinLinearOptionKey) == kPercentOfMaxLinear)
            ApplyPercentOfMaxLinear();
    } else if (id == kTransformDecadesKey) {
        if (!linear) {
            QuantitateToDecades();
            CalculateAutoB();
        }
    } else if (id == kCalculateNumDecadesKey) {
        if (!linear) {
            if (!GetBoolProperty(kCalculateNumDecadesKey)) {
                SetDoubleProperty(kTransformDecadesKey, 4.0, kToPartners);
                QuantitateToDecades();
            } else {
                SetDoubleProperty(kQuantSlopeKey, 1.0, kToPartners);
                SetDoubleProperty(kQuantIntKey, 0.0, kToPartners);
                SetDoubleProperty(kTransformDecadesKey, std::log10(GetDoubleProperty(kMaxLinearRangeKey)), kToPartners);
            }
            CalculateAutoB();
        }
    }
    NotifyChanged(id);
    UpdateEditorStates();
}

void CSmartTransform::UpdateEditorStates()
{
    const auto show = [this](std::initializer_list<qint32> keys, bool visible) {
        for (const qint32 key : keys)
            SetRowFlag(key, &CEditPropertyItem::visible, visible);
    };
    const auto enable = [this](std::initializer_list<qint32> keys, bool enabled) {
        for (const qint32 key : keys)
            SetRowFlag(key, &CEditPropertyItem::enabled, enabled);
    };
    const qint32 type = GetIntProperty(kTransformTypeKey);
    switch (type) {
    case CTransformation::Linear:
        show({kCalculateNumDecadesKey, kTransformDecadesKey, kTransformBCoefKey, kVLogAlphaKey, kVLogBetaKey, kAutoBKey,
              kVLogPCVKey, kVLogQKey, kVLogOFKey},
             false);
        enable({kQuantSlopeKey, kQuantIntKey}, true);
        break;
    case CTransformation::Log:
        show({kCalculateNumDecadesKey, kTransformDecadesKey}, true);
        show({kTransformBCoefKey, kVLogAlphaKey, kVLogBetaKey, kAutoBKey, kVLogPCVKey, kVLogQKey, kVLogOFKey}, false);
        break;
    case CTransformation::HyperLog:
    case CTransformation::HyperbolicSine:
        show({kCalculateNumDecadesKey, kTransformDecadesKey, kAutoBKey, kTransformBCoefKey}, true);
        enable({kTransformBCoefKey}, !GetBoolProperty(kAutoBKey));
        show({kVLogAlphaKey, kVLogBetaKey, kVLogPCVKey, kVLogQKey, kVLogOFKey}, false);
        break;
    case CTransformation::VLog:
        show({kTransformDecadesKey, kVLogAlphaKey, kVLogBetaKey, kCalculateNumDecadesKey, kVLogPCVKey, kVLogQKey,
              kVLogOFKey},
             true);
        show({kAutoBKey, kTransformBCoefKey}, false);
        break;
    default:
        break;
    }
    if (type >= CTransformation::Log && type <= CTransformation::VLog) {
        const bool calculated = GetBoolProperty(kCalculateNumDecadesKey);
        enable({kTransformDecadesKey}, !calculated);
        enable({kQuantSlopeKey, kQuantIntKey}, calculated);
    }
    enable({kMaxLinearRangeKey}, GetIntProperty(kLockMaxLinearRangeKey) != 0);
    if (type == CTransformation::Log) {
        show({kMinLinearOptionKey, kAutoMinVisibleAreaKey, kNegativePercentKey}, false);
        show({kMinLinearRangeKey}, true);
        enable({kMinLinearRangeKey}, false);
    } else {
        show({kMinLinearOptionKey, kMinLinearRangeKey}, true);
        const qint32 option = GetIntProperty(kMinLinearOptionKey);
        show({kNegativePercentKey}, option == kPercentOfMaxLinear);
        show({kAutoMinVisibleAreaKey}, option == kPercentOfArea);
        enable({kMinLinearRangeKey}, option != kPercentOfMaxLinear && option != kPercentOfArea);
    }
}

void CSmartTransform::CopySettingsFrom(CSmartTransform* other)
{
    if (!other || other == this)
        return;
    for (const qint32 key :
         {kMaxLinearRangeKey, kLockMaxLinearRangeKey, kMinLinearRangeKey, kHighLinearRangeKey, kLowLinearRangeKey,
          kMaxTransformRangeKey, kTransformBCoefKey, kVLogAlphaKey, kVLogBetaKey, kVLogPCVKey, kVLogQKey, kVLogOFKey,
          kTransformDecadesKey, kCalculateNumDecadesKey, kTransformTypeKey, kAutoMinVisibleAreaKey, kNegativePercentKey,
          kQuantSlopeKey, kQuantIntKey, kDataZoomModeKey, kAutoBKey, kMinLinearOptionKey})
        SetVariantProperty(key, other->GetPropertyValue(key), kToPartners);
    UpdateTransformation();
}

void CSmartTransform::CopyTransform(CDumbObject* source)
{
    CopyFrom(source);
    UpdateTransformation();
}

bool CSmartTransform::SameSettingsAs(CSmartTransform* other, bool withScales)
{
    if (!other)
        return false;
    const auto sameDoubles = [this, other](std::initializer_list<qint32> keys) {
        return std::all_of(keys.begin(), keys.end(), [this, other](qint32 key) {
            return CUtils::AreEqualAtPrecision(GetDoubleProperty(key), other->GetDoubleProperty(key), 6);
        });
    };
    const auto sameInts = [this, other](std::initializer_list<qint32> keys) {
        return std::all_of(keys.begin(), keys.end(),
                           [this, other](qint32 key) { return GetIntProperty(key) == other->GetIntProperty(key); });
    };
    if (!sameDoubles({kMaxLinearRangeKey, kMinLinearRangeKey, kHighLinearRangeKey, kLowLinearRangeKey,
                      kMaxTransformRangeKey, kTransformBCoefKey, kVLogAlphaKey, kVLogBetaKey, kTransformDecadesKey,
                      kAutoMinVisibleAreaKey, kNegativePercentKey, kQuantSlopeKey, kQuantIntKey}))
        return false;
    if (!sameInts({kLockMaxLinearRangeKey, kCalculateNumDecadesKey, kTransformTypeKey, kDataZoomModeKey, kAutoBKey,
                   kMinLinearOptionKey}))
        return false;
    return !withScales || sameDoubles({kLowScaleRangeKey, kHighScaleRangeKey, kLowScaleRange2Key, kHighScaleRange2Key,
                                       kLowScaleRange3Key, kHighScaleRange3Key});
}

void CSmartTransform::ResetToLogDefaults()
{
    SetIntProperty(kTransformTypeKey, CTransformation::Log, kSilent);
    for (const auto& [key, value] : std::initializer_list<std::pair<qint32, double>>{
             {kMaxLinearRangeKey, 10000}, {kHighLinearRangeKey, 10000}, {kMinLinearRangeKey, 0},
             {kLowLinearRangeKey, 0}, {kMaxTransformRangeKey, 100}, {kTransformDecadesKey, 4},
             {kTransformBCoefKey, 10}, {kVLogAlphaKey, 0}, {kVLogBetaKey, 10}, {kVLogPCVKey, 10}, {kVLogQKey, 0},
             {kVLogOFKey, 0}, {kNegativePercentKey, 0.1}, {kQuantSlopeKey, 1}, {kQuantIntKey, 0},
             {kLowScaleRangeKey, 0}, {kHighScaleRangeKey, 1}, {kLowScaleRange2Key, 0}, {kHighScaleRange2Key, 1},
             {kLowScaleRange3Key, 0}, {kHighScaleRange3Key, 1}})
        SetDoubleProperty(key, value, kSilent);
    SetBoolProperty(kCalculateNumDecadesKey, false, kSilent);
    SetBoolProperty(kDataZoomModeKey, false, kSilent);
    SetIntProperty(kLockMaxLinearRangeKey, 0, kWhenFlagged);
    SetBoolProperty(kAutoBKey, true, kWhenFlagged);
    SetIntProperty(kMinLinearOptionKey, kPercentOfArea, kWhenFlagged);
    UpdateTransformation();
}

double CSmartTransform::LinearToQuantitated(double x) const
{
    return GetDoubleProperty(kQuantIntKey) + GetDoubleProperty(kQuantSlopeKey) * x;
}

double CSmartTransform::QuantitatedToLinear(double q) const
{
    return (q - GetDoubleProperty(kQuantIntKey)) / GetDoubleProperty(kQuantSlopeKey);
}

void CSmartTransform::NotifyChanged(qint32 code)
{
    SendMessage(TRANSFORM_CHANGED, code, nullptr);
    Notify(kRefreshNotification, CCommonInterface::kNotifyPlain, nullptr);
}

void CSmartTransform::ConvertPropertiesFromVersion(quint16 storedVersion)
{
    CDumbObject::ConvertPropertiesFromVersion(storedVersion);
    if (storedVersion != 0)
        return;
    // Types above VLog were the LogPlus family, which is VLog without alpha.
    const qint32 type = GetIntProperty(kTransformTypeKey);
    if (type > CTransformation::VLog) {
        SetIntProperty(kTransformTypeKey, CTransformation::VLog, kSilent);
        SetDoubleProperty(kVLogAlphaKey, 0.0, kSilent);
        SetDoubleProperty(kVLogBetaKey, GetDoubleProperty(kLogPlusBetaKey), kWhenFlagged);
    } else if (type == CTransformation::VLog) {
        SetDoubleProperty(kVLogAlphaKey, 0.0, kSilent);
    }
}

void CSmartTransform::SerializeExtraData(CArchive& archive)
{
    CDumbObject::SerializeExtraData(archive);
    if (archive.IsLoading())
        RepairSettingsAfterRead();
}

void CSmartTransform::RepairSettingsAfterRead()
{
    m_autoBPending = false;
    if (GetIntProperty(kTransformTypeKey) != CTransformation::Linear && !GetBoolProperty(kCalculateNumDecadesKey)) {
        SetDoubleProperty(kQuantSlopeKey,
                          std::pow(10.0, GetDoubleProperty(kTransformDecadesKey)) / GetDoubleProperty(kMaxLinearRangeKey),
                          kSilent);
        SetDoubleProperty(kQuantIntKey, 0.0, kSilent);
    }
    const double percent = GetDoubleProperty(kNegativePercentKey);
    if (percent < 0)
        SetDoubleProperty(kNegativePercentKey, 0.0, kSilent);
    else if (percent > 100)
        SetDoubleProperty(kNegativePercentKey, 100.0, kWhenFlagged);
    if (GetIntProperty(kTransformTypeKey) > CTransformation::VLog)
        SetIntProperty(kTransformTypeKey, CTransformation::VLog, kSilent);
    if (!HasProperty(kAutoMinVisibleAreaKey))
        SetDoubleProperty(kAutoMinVisibleAreaKey, 100 - GetDoubleProperty(kNegativePercentKey), kSilent);
    if (!HasProperty(kMinLinearOptionKey)) {
        const qint32 option = GetBoolProperty(kAutoMinKey)              ? kPercentOfArea
                              : GetBoolProperty(kCalcMinLinearRangeKey) ? kPercentOfMaxLinear
                                                                        : kUserDefinedMin;
        SetIntProperty(kMinLinearOptionKey, option, kSilent);
    }
    RemoveProperty(kAutoMinKey);
    RemoveProperty(kCalcMinLinearRangeKey);
    ValidateSettings();
    UpdateEditorStates();
}

// --- Other slots -------------------------------------------------------------------------------------

void CSmartTransform::CreateAllCommunications()
{
    if (GetRoot()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
            const QString section = QStringLiteral("Transformations");
            for (const qint32 key : {kPreferredTransformKey, kCalculateNumDecadesKey, kAutoBKey, kMinLinearOptionKey,
                                     kAutoMinVisibleAreaKey, kNegativePercentKey})
                configuration->AddPreference(key, this, section, 1, QString(), QString(), false, QString());
        }
    }
    CDumbObject::CreateAllCommunications();
}

void CSmartTransform::OnCopied(CDumbObject* source)
{
    CDumbObject::OnCopied(source);
    m_autoBPending = false;
}

void CSmartTransform::PrepareEditProperties(CEditProperties* dialog)
{
    CDumbObject::PrepareEditProperties(dialog);
    ValidateSettings();
    UpdateEditorStates();
}

void CSmartTransform::OnEditCancelled(CEditProperties* dialog)
{
    CDumbObject::OnEditCancelled(dialog);
    if (IsModified())
        NotifyChanged(0);
}

QString CSmartTransform::GetDescription()
{
    return tr("This dialog is used to select a transformation to be used when displaying a parameter. <br>"
              "Currently there are six different types of transforms that you can choose from. <br><br>"
              "Linear: this type of transformation is normally used for measurements that have relatively small "
              "dynamic ranges such as DNA content. <br><br>"
              "Log: the log transform is one of the original transforms that was used to display measurements such "
              "as fluorescence that has a large dynamic range. "
              "Since the log cannot accept negative numbers it has been more recently replaced with log-like "
              "transforms such as HyperLog, HyperbolicSine, or LogPlus. <br><br>"
              "HyperLog: this transform accepts negative numbers and is controlled by a single background or B "
              "value.  The higher this value, the more it compresses "
              "peaks near zero. <br><br>"
              "Hyperbolic Sine: this transform behaves similarly to HyperLog except that it more rapidly "
              "transitions from the linear to logarythmic portion of the scale. <br><br>"
              "VLog: this transform is not only amenable to standardization but it is derived from cytometry's "
              "general variance equation.  Highly recommended. <br><br>");
}

QPixmap CSmartTransform::GetClassIcon()
{
    return zv::ClassIcon<CSmartTransform>();
}

QString CSmartTransform::GetSourceFileName()
{
    return QStringLiteral("SmartTransform");
}
