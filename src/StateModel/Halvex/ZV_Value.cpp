#include "StateModel/Halvex/ZV_Value.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllStats.h"
#include "StateModel/CellTypes/ZV_CorStat.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QPixmap>

#include <cmath>
#include <limits>

using V = CZV_Value;

ZV_REGISTER_PROPERTY_KEY(V::kCurrentValueKey, "CurrentValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kLastLegalValueKey, "LastLegalValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kEstimateFromClosestPeakKey, "EstimateFromClosestPeak", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(V::kFitStatusKey, "FitStatus", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(V::kCanChangeKey, "CanChange", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(V::kValueTypeKey, "ValueType", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(V::kAverageValueKey, "AverageValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kInitialValueKey, "InitialValue", PropertyType::Real, -1.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatNumberKey, "StatNumber", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(V::kStatSumValueKey, "StatSumValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatSumValueSqrKey, "StatSumValueSqr", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatLowestValueKey, "StatLowestValue", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatHighestValueKey, "StatHighestValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatPreviousLowestValueKey, "StatPreviousLowestValue", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatPreviousHighestValueKey, "StatPreviousHighestValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatMeanKey, "StatMean", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatSDKey, "StatSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatLastValueKey, "StatLastValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(V::kStatLastFileIDKey, "StatLastFileID", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(V::kEditAllRelationsKey, "EditAllRelations", PropertyType::Text, QStringLiteral("Edit Relations..."));
ZV_REGISTER_PROPERTY_KEY(V::kEditAllCorStatsKey, "EditAllCorStats", PropertyType::Text, QStringLiteral("Correlation Stats..."));

ZV_REGISTER_CLASS(CZV_Value, CSmartObject);

std::vector<CZV_Value::JournalEntry> CZV_Value::s_journal;
int CZV_Value::s_commitDepth = 0;

namespace {

bool g_updateInitialValues = false;

constexpr zv::KeyCaption kValueTexts[] = {
    {V::kCurrentValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Value"),
     QT_TRANSLATE_NOOP("CZV_Value", "Current value of this definition point value.  Usually 0 to GetStateDynamicRange()."), true},
    {V::kLastLegalValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Last Value"),
     QT_TRANSLATE_NOOP("CZV_Value", "Last legal value for the above current value.")},
    {V::kEstimateFromClosestPeakKey, QT_TRANSLATE_NOOP("CZV_Value", "Estimate"),
     QT_TRANSLATE_NOOP("CZV_Value", "Choose the way you want this CDP value to obtain its estimate from the found peaks.  "
                                    "Searches over the range specified in EstimateRange."), true},
    {V::kFitStatusKey, QT_TRANSLATE_NOOP("CZV_Value", "Fit Status"),
     QT_TRANSLATE_NOOP("CZV_Value", "Fit status of this point value.  If checked, then fit in minimization routine."), true},
    {V::kCanChangeKey, QT_TRANSLATE_NOOP("CZV_Value", "Can Change"),
     QT_TRANSLATE_NOOP("CZV_Value", "If true, this value is allowed to change its value.")},
    {V::kValueTypeKey, QT_TRANSLATE_NOOP("CZV_Value", "Type"), QT_TRANSLATE_NOOP("CZV_Value", "The type of value.")},
    {V::kAverageValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Average Value"),
     QT_TRANSLATE_NOOP("CZV_Value", "The observed value at this state index position.")},
    {V::kInitialValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Initial Value"),
     QT_TRANSLATE_NOOP("CZV_Value", "Initial value when serialized."), true},
    {V::kStatNumberKey, QT_TRANSLATE_NOOP("CZV_Value", "Number"),
     QT_TRANSLATE_NOOP("CZV_Value", "The current number of stats use for the statistics.")},
    {V::kStatSumValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Sum"), QT_TRANSLATE_NOOP("CZV_Value", "The current sum of current values.")},
    {V::kStatSumValueSqrKey, QT_TRANSLATE_NOOP("CZV_Value", "Sum Square"),
     QT_TRANSLATE_NOOP("CZV_Value", "The current sum of current values squared.")},
    {V::kStatLowestValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Lowest Value"), QT_TRANSLATE_NOOP("CZV_Value", "The current lowest value.")},
    {V::kStatHighestValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Highest Value"),
     QT_TRANSLATE_NOOP("CZV_Value", "The current highest value.")},
    {V::kStatPreviousLowestValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Previous Lowest Value"),
     QT_TRANSLATE_NOOP("CZV_Value", "The current previous lowest value.")},
    {V::kStatPreviousHighestValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Previous Highest Value"),
     QT_TRANSLATE_NOOP("CZV_Value", "The current previous highest value.")},
    {V::kStatMeanKey, QT_TRANSLATE_NOOP("CZV_Value", "Mean"), QT_TRANSLATE_NOOP("CZV_Value", "The current mean of all the values.")},
    {V::kStatSDKey, QT_TRANSLATE_NOOP("CZV_Value", "SD"), QT_TRANSLATE_NOOP("CZV_Value", "The current SD of all the values.")},
    {V::kStatLastValueKey, QT_TRANSLATE_NOOP("CZV_Value", "Last Value"),
     QT_TRANSLATE_NOOP("CZV_Value", "The last used value.  Valuable for a replacement operation.")},
    {V::kStatLastFileIDKey, QT_TRANSLATE_NOOP("CZV_Value", "Last File ID"),
     QT_TRANSLATE_NOOP("CZV_Value", "The last used file ID.  Valuable for a replacement operation.")},
    {V::kEditAllRelationsKey, QT_TRANSLATE_NOOP("CZV_Value", "Relations"),
     QT_TRANSLATE_NOOP("CZV_Value", "Click to edit all the relations for this definition point value.")},
    {V::kEditAllCorStatsKey, QT_TRANSLATE_NOOP("CZV_Value", "Cor Stats"),
     QT_TRANSLATE_NOOP("CZV_Value", "Click to edit all the cor stats for this definition point value.")},
};

void SetUpValueDescriptors()
{
    zv::ApplyKeyCaptions("CZV_Value", kValueTexts);
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    const double big = std::numeric_limits<double>::max();
    for (const qint32 key : {V::kCurrentValueKey, V::kLastLegalValueKey}) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetValidator(new CDoubleValidator(-big, big, 2));
    }
    // The statistics keys are shared by name with the stages; the block that runs last sets them.
    for (const qint32 key : {V::kStatSumValueKey, V::kStatSumValueSqrKey, V::kStatLowestValueKey,
                             V::kStatHighestValueKey, V::kStatPreviousLowestValueKey,
                             V::kStatPreviousHighestValueKey, V::kStatMeanKey, V::kStatSDKey, V::kStatLastValueKey}) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetValidator(new CDoubleValidator(0.0, 100.0, 2));
    }
    if (CPropertyRegisterItem* item = d(V::kStatNumberKey))
        item->SetValidator(new CIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (CPropertyRegisterItem* item = d(V::kEstimateFromClosestPeakKey))
        item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(V::EstimateChoiceTexts(), false, true));
    if (CPropertyRegisterItem* item = d(V::kValueTypeKey))
        item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(
            {V::tr("Intensity"), V::tr("State Index"), V::tr("Standard Deviation"), V::tr("Other Value")}, false, true));
    for (const qint32 key : {V::kEditAllRelationsKey, V::kEditAllCorStatsKey}) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetEditor(CPropertyEditorFactory::CreateActionEditor(item->defaultValue.toString(), false));
    }
}

bool Differs(double a, double b)
{
    return std::isnan(a) || std::isnan(b) || a != b;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

CZV_Value::CZV_Value()
{
    SetUpValue();
}

CZV_Value::CZV_Value(const QString& name, double value, qint32 kind) : CSmartObject(name, QString())
{
    SetUpValue();
    SetDoubleProperty(kCurrentValueKey, value, kSilent);
    SetDoubleProperty(kLastLegalValueKey, value, kSilent);
    SetIntProperty(kValueTypeKey, kind, kNotifyWhenKeyNotifies);
    const QString description = KindDescription(kind);
    if (!description.isEmpty())
        SetStringProperty(kDescriptionKey, description, kNotifyWhenKeyNotifies);
}

CZV_Value::~CZV_Value() = default;

void CZV_Value::OnRemoveFromParent()
{
    // A value that leaves a point of a real point list changes the set of tracked values.  The
    // parent still holds the value here; once it is deleted it has no parent any more.
    CSmartObject::OnRemoveFromParent();
    if (CZV_ParameterDefinitionPoint* point = GetPoint()) {
        if (point->GetPointList() && !point->IsInTemporaryList()) {
            if (CZV_ModelDocumentMarks* marks = CZV_ModelDocumentMarks::Find(point))
                marks->MarkValueSetChanged();
        }
    }
}

void CZV_Value::SetUpValue()
{
    static CFirstConstruction described;
    described.Run(SetUpValueDescriptors);

    ClearProperties();
    const auto row = [this](qint32 key, qint32 state) {
        return AddProperty(key, state, CEditPropertyItem::PropertyRow);
    };
    for (const qint32 key : {kCurrentValueKey})
        row(key, CEditPropertyItem::Unlocked);
    row(kLastLegalValueKey, CEditPropertyItem::Locked);
    for (const qint32 key : {kEstimateFromClosestPeakKey, kFitStatusKey, kCanChangeKey})
        row(key, CEditPropertyItem::Unlocked);
    row(kValueTypeKey, CEditPropertyItem::Locked);
    row(kAverageValueKey, CEditPropertyItem::Locked);
    row(kInitialValueKey, CEditPropertyItem::Unlocked);
    const QColor grey(0xA0, 0xA0, 0xA4);
    AddNamedProperty(tr("Statistics"), QColor(), grey);
    for (const qint32 key : {kStatNumberKey, kStatLowestValueKey, kStatHighestValueKey, kStatMeanKey, kStatSDKey,
                             kStatLastValueKey, kStatLastFileIDKey})
        row(key, CEditPropertyItem::Locked);
    AddNamedProperty(tr("Editors"), QColor(), grey);
    AddProperty(kEditAllRelationsKey, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow);
    AddProperty(kEditAllCorStatsKey, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow);
}

QString CZV_Value::KindDescription(qint32 kind)
{
    switch (kind) {
    case kIntensity: return tr("Parameter Value");
    case kStateIndex: return tr("State Index Value");
    case kStandardDeviation: return tr("Standard Deviation Value");
    case kExtra: return tr("Extra Value");
    default: return QString();
    }
}

QStringList CZV_Value::EstimateChoiceTexts()
{
    return {tr("User Estimate"), tr("Closest Peak"), tr("Dimmest Peak"), tr("Brightest Peak"),
            tr("Smallest Peak"), tr("Largest Peak"), tr("Tallest Peak")};
}

bool CZV_Value::UpdateInitialValues()
{
    return g_updateInitialValues;
}

void CZV_Value::SetUpdateInitialValues(bool on)
{
    g_updateInitialValues = on;
}

void CZV_Value::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (!GetChild(QStringLiteral("AllRelations"))) {
        auto* relations =
            new CZV_AllRelations(QStringLiteral("AllRelations"), tr("Contains all the relations for this point value"));
        if (!AddChild(relations))
            delete relations;
    }
    if (!GetChild(QStringLiteral("AllStats"))) {
        auto* stats = new CZV_AllStats(QStringLiteral("AllStats"),
                                       tr("Contains all the statistics for this point value correlated with others."));
        if (!AddChild(stats))
            delete stats;
    }
}

void CZV_Value::CreateAllCommunications()
{
    // The owner is the parent; the value makes no links of its own.
    SetLinksCreated(true);
}

CZV_AllRelations* CZV_Value::GetRelations() const
{
    return dynamic_cast<CZV_AllRelations*>(GetChild(QStringLiteral("AllRelations")));
}

CZV_AllStats* CZV_Value::GetStatistics() const
{
    return dynamic_cast<CZV_AllStats*>(GetChild(QStringLiteral("AllStats")));
}

CZV_ParameterDefinitionPoint* CZV_Value::GetPoint() const
{
    return dynamic_cast<CZV_ParameterDefinitionPoint*>(GetParentObject());
}

QPixmap CZV_Value::GetClassIcon()
{
    return zv::ClassIcon<CZV_Value>();
}

QString CZV_Value::GetDescription()
{
    return tr("This dialog allows properties for one of the Control Point characteristics            to be edited. The "
              "same dialog is used to edit the point's parameter intensity            value (Param), its state index "
              "value (State), or its standard deviation value (SD).");
}

QString CZV_Value::GetEstimateText()
{
    static const char* const texts[] = {"No Estimate",   "Closest Peak",  "Dimmest Peak", "Brightest Peak",
                                        "Smallest Peak", "Largest Peak", "Tallest Peak"};
    const qint32 choice = GetIntProperty(kEstimateFromClosestPeakKey);
    if (choice < 0 || choice >= qint32(std::size(texts)))
        return QString();
    return tr(texts[choice]);
}

QString CZV_Value::GetFitStatusText()
{
    return GetBoolProperty(kFitStatusKey) ? tr("Fit On") : tr("Fit Off");
}

// --- Constraint resolution ------------------------------------------------------------------------

void CZV_Value::StoreJournaled(CDumbObject* object, qint32 key, const QVariant& value, quint32 mode)
{
    if (s_commitDepth > 0) {
        const QVariant* stored = object->FindStoredValue(key);
        s_journal.push_back({object, key, stored != nullptr, stored ? *stored : QVariant()});
    }
    object->SetVariantProperty(key, value, mode);
}

void CZV_Value::RollBackTo(std::size_t mark)
{
    while (s_journal.size() > mark) {
        const JournalEntry entry = s_journal.back();
        s_journal.pop_back();
        CDumbObject* object = entry.object;
        if (!IsLiveObject(object))
            continue;
        if (entry.had)
            object->SetVariantProperty(entry.key, entry.value, kNotifyPartnersOnly);
        else
            object->RemoveProperty(entry.key);
        // A point whose value went back moves its handle back too.
        if (entry.key == kCurrentValueKey) {
            if (auto* value = dynamic_cast<CZV_Value*>(object)) {
                if (CZV_ParameterDefinitionPoint* point = value->GetPoint())
                    point->OnValueChanged(value->GetValueType(), value->GetCurrentValue());
            }
        }
    }
}

void CZV_Value::DeleteMarkedRelations()
{
    if (CZV_AllRelations* relations = GetRelations())
        relations->DeleteMarkedChildren();
}

void CZV_Value::StoreCommitted(double x)
{
    StoreJournaled(this, kCurrentValueKey, x, kNotifyPartnersOnly);
    if (!HasProperty(kInitialValueKey))
        StoreJournaled(this, kInitialValueKey, x, kNotifyWhenKeyNotifies);
    if (CZV_ParameterDefinitionPoint* point = GetPoint())
        point->OnValueChanged(GetValueType(), GetCurrentValue());
}

double CZV_Value::ConstrainValue(double proposed, bool commit)
{
    if (m_busy)
        return proposed;
    m_busy = true;
    struct BusyGuard
    {
        bool& flag;
        ~BusyGuard() { flag = false; }
    } guard{m_busy};

    if (!CanChange())
        return GetDoubleProperty(kLastLegalValueKey);
    double x = proposed;
    if (GetValueType() == kStandardDeviation && x < kMinimumSpread)
        x = kMinimumSpread;

    CZV_AllRelations* relations = GetRelations();
    if (!relations) {
        SetDoubleProperty(kCurrentValueKey, x, kSilent);
        if (!HasProperty(kInitialValueKey))
            SetDoubleProperty(kInitialValueKey, x, kNotifyWhenKeyNotifies);
        return x;
    }
    DeleteMarkedRelations();

    bool changed = true;
    for (int pass = 0; pass < kMaxSettlingPasses && changed; ++pass) {
        changed = false;
        for (CZV_Relation* relation : relations->GetRelationList()) {
            if (!IsLiveObject(relation) || !relation->GetBoolProperty(CZV_Relation::kEnableKey))
                continue;
            const double next = relation->ApplyToValue(x, false);
            if (Differs(next, x))
                changed = true;
            x = next;
        }
    }
    if (changed)
        return GetDoubleProperty(kLastLegalValueKey);
    if (!commit)
        return x;

    // The commit pass is all or nothing: what it moved is put back when a relation disagrees.
    const std::size_t mark = s_journal.size();
    ++s_commitDepth;
    bool agreed = true;
    for (CZV_Relation* relation : relations->GetRelationList()) {
        if (!IsLiveObject(relation) || !relation->GetBoolProperty(CZV_Relation::kEnableKey))
            continue;
        if (Differs(relation->ApplyToValue(x, true), x)) {
            agreed = false;
            break;
        }
        if (relation->GetLinkedPoint())
            StoreJournaled(relation, CZV_Relation::kRelationLinkValueKey, x, kNotifyWhenKeyNotifies);
    }
    if (agreed)
        StoreCommitted(x);
    --s_commitDepth;
    if (!agreed) {
        RollBackTo(mark);
        return GetDoubleProperty(kLastLegalValueKey);
    }
    if (s_commitDepth == 0)
        s_journal.clear();
    return x;
}

void CZV_Value::CommitValue()
{
    const double current = GetCurrentValue();
    if (UpdateInitialValues())
        SetDoubleProperty(kInitialValueKey, current, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kLastLegalValueKey, current, kNotifyWhenKeyNotifies);
}

// --- Relations ------------------------------------------------------------------------------------

void CZV_Value::SetRelation(CZV_Value* linked, qint32 kind, double multiplier, double offset, bool withInverse,
                            CZV_Relation** outRelation, CZV_Relation** outInverse)
{
    if (!linked)
        return;
    std::optional<CZV_Relation::Inverse> inverse;
    if (withInverse) {
        inverse = CZV_Relation::Invert(kind, multiplier, offset);
        if (!inverse) {
            LogMessage(QStringLiteral("Relation refused: a multiplier of 0 has no inverse relation. [%1 -> %2]")
                           .arg(BuildObjectPath(this), BuildObjectPath(linked)),
                       kLogBasic);
            return;
        }
    }
    CZV_Relation* relation = nullptr;
    CZV_AllRelations* relations = GetRelations();
    if (CanChange() && relations) {
        relation = FindRelation(linked, kind);
        if (!relation)
            relation = FindRelation(nullptr, kind);
        if (!relation) {
            relation = dynamic_cast<CZV_Relation*>(relations->CreateChild());
            // Added without the list's own reaction: this call makes the inverse itself.
            if (relation && !relations->AddRelationQuietly(relation)) {
                delete relation;
                relation = nullptr;
            }
        }
        if (relation) {
            relation->SetObsolete(false);
            relation->SetIntProperty(CZV_Relation::kRelationKey, kind, kSilent);
            relation->SetDoubleProperty(CZV_Relation::kRelationLinkValueKey, linked->GetCurrentValue(),
                                        kNotifyWhenKeyNotifies);
            relation->SetDoubleProperty(CZV_Relation::kMultiplierKey, multiplier, kNotifyWhenKeyNotifies);
            relation->SetDoubleProperty(CZV_Relation::kOffsetKey, offset, kNotifyWhenKeyNotifies);
            relation->LinkToPoint(linked);
            if (relation->GetBoolProperty(CZV_Relation::kEnableKey) && GetBoolProperty(kFitStatusKey)
                && (kind == CZV_Relation::kEqualTo || kind == CZV_Relation::kLinearTo))
                linked->SetBoolProperty(kFitStatusKey, false, kNotifyWhenKeyNotifies);
        }
    }
    if (withInverse) {
        if (outRelation)
            *outRelation = relation;
        linked->SetRelation(this, inverse->kind, inverse->multiplier, inverse->offset, false, outRelation, outInverse);
        // The partner exists only now: the first relation links to it again to pair them.
        if (relation && IsLiveObject(relation))
            relation->LinkToPoint(linked);
    } else if (outInverse) {
        *outInverse = relation;
    }
}

void CZV_Value::SetRelationValue(double linkValue, qint32 kind, double multiplier, double offset)
{
    CZV_AllRelations* relations = GetRelations();
    if (!CanChange() || !relations)
        return;
    CZV_Relation* relation = relations->FindConstantRelation(kind);
    if (!relation) {
        relation = dynamic_cast<CZV_Relation*>(relations->CreateChild());
        if (relation && !relations->AddRelationQuietly(relation)) {
            delete relation;
            relation = nullptr;
        }
    }
    if (!relation)
        return;
    relation->SetObsolete(false);
    relation->SetIntProperty(CZV_Relation::kRelationKey, kind, kSilent);
    relation->SetDoubleProperty(CZV_Relation::kRelationLinkValueKey, linkValue, kNotifyWhenKeyNotifies);
    relation->SetDoubleProperty(CZV_Relation::kMultiplierKey, multiplier, kNotifyWhenKeyNotifies);
    relation->SetDoubleProperty(CZV_Relation::kOffsetKey, offset, kNotifyWhenKeyNotifies);
    relation->LinkToPoint(nullptr);
}

CZV_Relation* CZV_Value::FindRelation(const CZV_Value* linked, qint32 kind) const
{
    CZV_AllRelations* relations = GetRelations();
    return relations ? relations->FindRelation(linked, kind) : nullptr;
}

void CZV_Value::RemoveRelation(CZV_Value* linked, qint32 kind, bool withInverse)
{
    CZV_AllRelations* relations = GetRelations();
    if (!relations)
        return;
    if (CZV_Relation* relation = relations->FindRelation(linked, kind))
        relations->DeleteChild(relation, true, true);
    else
        return;
    if (withInverse && linked && IsLiveObject(linked))
        linked->RemoveRelation(this, CZV_Relation::InverseRelationKind(kind), false);
}

void CZV_Value::ResolveRelationLinks(const QString& stalePath, const QString& currentPath)
{
    const auto* root = dynamic_cast<const CSmartObject*>(GetRoot());
    CZV_AllRelations* relations = GetRelations();
    if (!root || !relations)
        return;
    auto* found = dynamic_cast<CZV_Value*>(root->FindObjectUsingPath(currentPath));
    if (!found)
        return;
    for (CZV_Relation* relation : relations->GetRelationList()) {
        if (relation->GetStringProperty(CZV_Relation::kRelationLinkPathKey).compare(stalePath, Qt::CaseSensitive) == 0)
            relation->LinkToPoint(found);
    }
}

// --- Statistics -----------------------------------------------------------------------------------

bool CZV_Value::AddToStatistics(qint32 fileId)
{
    const double v = GetCurrentValue();
    const quint32 mode = kNotifyWhenKeyNotifies;
    qint32 n = GetIntProperty(kStatNumberKey);
    double sum = GetDoubleProperty(kStatSumValueKey);
    double sumSq = GetDoubleProperty(kStatSumValueSqrKey);
    if (fileId == GetIntProperty(kStatLastFileIDKey) && n > 0) {
        const double last = GetDoubleProperty(kStatLastValueKey);
        n -= 1;
        sum -= last;
        sumSq -= last * last;
        SetDoubleProperty(kStatLowestValueKey, GetDoubleProperty(kStatPreviousLowestValueKey), mode);
        SetDoubleProperty(kStatHighestValueKey, GetDoubleProperty(kStatPreviousHighestValueKey), mode);
    }
    n += 1;
    sum += v;
    sumSq += v * v;
    SetIntProperty(kStatNumberKey, n, mode);
    SetDoubleProperty(kStatSumValueKey, sum, mode);
    SetDoubleProperty(kStatSumValueSqrKey, sumSq, mode);
    const double lowest = GetDoubleProperty(kStatLowestValueKey);
    const double highest = GetDoubleProperty(kStatHighestValueKey);
    SetDoubleProperty(kStatPreviousLowestValueKey, lowest, mode);
    SetDoubleProperty(kStatPreviousHighestValueKey, highest, mode);
    if (lowest > v)
        SetDoubleProperty(kStatLowestValueKey, v, mode);
    if (v > highest)
        SetDoubleProperty(kStatHighestValueKey, v, mode);
    SetDoubleProperty(kStatMeanKey, n > 0 ? sum / n : 0.0, mode);
    double sd = 0.0;
    if (n > 1) {
        const double var = (sumSq * n - sum * sum) / (double(n - 1) * n);
        sd = var >= 0.0 ? std::sqrt(var) : 0.0;
    }
    SetDoubleProperty(kStatSDKey, sd, mode);
    SetDoubleProperty(kStatLastValueKey, v, mode);
    SetIntProperty(kStatLastFileIDKey, fileId, mode);
    // Each correlation statistic of "AllStats" adds this file's pair.
    if (CZV_AllStats* stats = GetStatistics()) {
        for (qint32 i = 0; i < stats->GetChildCount(); ++i) {
            if (auto* statistic = dynamic_cast<CZV_CorStat*>(stats->GetChildAt(i)))
                statistic->AddFileSample(fileId);
        }
    }
    return true;
}

void CZV_Value::ResetStatistics()
{
    const quint32 mode = kNotifyWhenKeyNotifies;
    SetIntProperty(kStatNumberKey, 0, mode);
    SetDoubleProperty(kStatSumValueKey, 0.0, mode);
    SetDoubleProperty(kStatSumValueSqrKey, 0.0, mode);
    SetDoubleProperty(kStatLowestValueKey, 100.0, mode);
    SetDoubleProperty(kStatHighestValueKey, 0.0, mode);
    SetDoubleProperty(kStatMeanKey, 0.0, mode);
    SetDoubleProperty(kStatSDKey, 0.0, mode);
    SetDoubleProperty(kStatPreviousLowestValueKey, 100.0, mode);
    SetDoubleProperty(kStatPreviousHighestValueKey, 0.0, mode);
    SetIntProperty(kStatLastFileIDKey, 0, mode);
    SetDoubleProperty(kStatLastValueKey, 0.0, mode);
    if (CZV_AllStats* stats = GetStatistics())
        stats->RemoveChildren(true);
}

// --- Reactions ------------------------------------------------------------------------------------

void CZV_Value::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id || !changed || !changed->toBool() || (control && control->toInt() == kNotifyLoaded))
        return;
    const qint32 key = id->toInt();
    if (key == kCurrentValueKey) {
        const double typed = GetCurrentValue();
        const double legal = ConstrainValue(typed, true);
        if (Differs(legal, typed)) {
            SetDoubleProperty(kCurrentValueKey, legal, kNotifyPartnersOnly);
            SetDoubleProperty(kLastLegalValueKey, legal, kNotifyPartnersOnly);
        }
        if (!HasProperty(kInitialValueKey))
            SetDoubleProperty(kInitialValueKey, legal, kNotifyWhenKeyNotifies);
    } else if (key == kFitStatusKey) {
        const bool fits = GetBoolProperty(kFitStatusKey);
        if (fits && !m_propagatingFit) {
            m_propagatingFit = true;
            DeleteMarkedRelations();
            if (CZV_AllRelations* relations = GetRelations()) {
                for (CZV_Relation* relation : relations->GetRelationList()) {
                    const qint32 kind = relation->GetIntProperty(CZV_Relation::kRelationKey);
                    if (!relation->GetBoolProperty(CZV_Relation::kEnableKey)
                        || (kind != CZV_Relation::kEqualTo && kind != CZV_Relation::kLinearTo))
                        continue;
                    CZV_Value* linked = relation->GetLinkedPoint();
                    if (linked && linked->GetBoolProperty(kFitStatusKey))
                        linked->SetBoolProperty(kFitStatusKey, false, kNotifyPartnersOnly);
                }
            }
            m_propagatingFit = false;
        }
        CZV_ParameterDefinitionPoint* point = GetPoint();
        const bool even = !point || point->GetIndexInParent() % 2 == 0;
        qint32 estimate = 1;
        if (CZV_CellTypeParameter* profile = point ? point->GetProfile() : nullptr) {
            estimate = profile->GetBoolProperty(CZV_CellTypeParameter::kEstimationForSDKey) ? 1 : 0;
            if (fits && GetValueType() == kStandardDeviation)
                profile->SetBoolProperty(CZV_CellTypeParameter::kFitProjectionKey, true, kNotifyWhenKeyNotifies);
        }
        const qint32 current = GetIntProperty(kEstimateFromClosestPeakKey);
        if (GetValueType() == kStandardDeviation && current == 0 && even)
            SetIntProperty(kEstimateFromClosestPeakKey, estimate, kNotifyPartnersOnly);
        else if (fits && current == 0)
            SetIntProperty(kEstimateFromClosestPeakKey, 1, kNotifyPartnersOnly);
    } else if (key == kEstimateFromClosestPeakKey) {
        SendMessage(ESTIMATE_CHANGED, -1, nullptr);
    }
}

void CZV_Value::ConvertPropertiesFromVersion(quint16 storedVersion)
{
    CSmartObject::ConvertPropertiesFromVersion(storedVersion);
    if (storedVersion == 0) {
        if (GetValueType() == kStandardDeviation) {
            if (const CSmartObject* owner = GetParentObject()) {
                const CDumbObject* param = owner->GetChild(QStringLiteral("Param"));
                if (param && param->GetBoolProperty(kFitStatusKey))
                    SetBoolProperty(kFitStatusKey, true, kSilent);
            }
        }
        if (GetBoolProperty(kFitStatusKey) && GetIntProperty(kEstimateFromClosestPeakKey) == 0)
            SetIntProperty(kEstimateFromClosestPeakKey, 1, kNotifyPartnersOnly);
    } else if (storedVersion == 1) {
        static const char* const names[] = {"Intensity", "State", "SD"};
        const qint32 kind = GetValueType();
        if (kind >= 0 && kind <= 2)
            SetStringProperty(kUserNameKey, QString::fromLatin1(names[kind]), kNotifyWhenKeyNotifies);
    }
}

void CZV_Value::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        CommitValue();
}

void CZV_Value::OnActionProperty(qint32 propertyId)
{
    if (propertyId == kEditAllRelationsKey) {
        if (CZV_AllRelations* relations = GetRelations())
            relations->Edit(true, nullptr);
    } else if (propertyId == kEditAllCorStatsKey) {
        if (CZV_AllStats* stats = GetStatistics())
            stats->Edit(true, nullptr);
    }
}

int CZV_Value::Edit(bool modal, QWidget* parent)
{
    CZV_AllRelations* relations = GetRelations();
    return relations ? relations->Edit(modal, parent) : 0;
}
