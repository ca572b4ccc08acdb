#include "ListModeEngine/CAllResultsData.h"

#include "ListModeEngine/CResultData.h"
#include "ListModeEngine/CResultEquations.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CUtils.h"

#include <cmath>
#include <limits>

ZV_REGISTER_CLASS(CAllResultsData, CSmartObject);

CAllResultsData::CAllResultsData()
{
    SetUp(nullptr);
}

CAllResultsData::CAllResultsData(const QString& name, CListModeEngine* engine, const QString& description)
    : CSmartObject(name, description)
{
    SetUp(engine);
}

CAllResultsData::~CAllResultsData()
{
    // The results go before the equation object they point at.
    RemoveChildren(false);
}

void CAllResultsData::SetUp(CListModeEngine* engine)
{
    // Made by the class factory too (the engine makes its children through the registry): the
    // engine is then the parent, which the equation object finds when a run is prepared.
    m_equations = std::make_unique<CResultEquations>(QStringLiteral("ResultEquations"), engine, QString(), this);
    SetIntProperty(kUserDeletableKey, 0, kSilent);
}

CResultData* CAllResultsData::GetResult(const QString& name) const
{
    return dynamic_cast<CResultData*>(GetChild(name));
}

CResultData* CAllResultsData::AddResult(const QString& name, const QString& equation, bool replace,
                                        CLinkageSystem* link)
{
    if (CDumbObject* existing = GetChild(name)) {
        auto* result = dynamic_cast<CResultData*>(existing);
        if (!result)
            return nullptr;
        if (replace)
            result->SetStringProperty(CResultData::kResultEquationKey, equation, kNotifyWhenKeyNotifies);
        if (link)
            result->SetLink(link);
        result->SetEvaluate(true);
        return result;
    }
    auto* result = dynamic_cast<CResultData*>(CreateChild());
    if (!result)
        return nullptr;
    result->SetStringProperty(kNameKey, name, kSilent);
    result->SetStringProperty(CResultData::kResultEquationKey, equation, kNotifyWhenKeyNotifies);
    result->SetEvaluate(true);
    if (link)
        result->SetLink(link);
    AddChild(result);
    return result;
}

CResultData* CAllResultsData::AddResultForPartner(CCommonInterface* partner, const QString& name,
                                                  const QString& equation, bool replace, CLinkageSystem* link)
{
    CResultData* result = AddResult(name, equation, replace, link);
    if (result && partner && !result->HasPartner()) {
        partner->CIRegisterNotify(result, CResultData::s_commandBase, kAliasSameAsId, kDefaultPriority);
        result->SetHasPartner(true);
    }
    return result;
}

CResultData* CAllResultsData::SetResultEquation(const QString& name, const QString& equation)
{
    CResultData* result = GetResult(name);
    if (result)
        result->SetStringProperty(CResultData::kResultEquationKey, equation, kNotifyWhenKeyNotifies);
    return result;
}

bool CAllResultsData::RemoveResult(const QString& name)
{
    if (!GetChild(name))
        return false;
    return DeleteChildByName(name, false, false);
}

void CAllResultsData::SetUpdateFlag(bool flag)
{
    for (CDumbObject* child : GetChildren())
        if (auto* result = dynamic_cast<CResultData*>(child))
            result->SetEvaluate(flag);
}

void CAllResultsData::SetReady(bool ready)
{
    for (CDumbObject* child : GetChildren())
        if (auto* result = dynamic_cast<CResultData*>(child))
            result->SetReady(ready);
}

bool CAllResultsData::AnyResultDue()
{
    for (CDumbObject* child : GetChildren())
        if (auto* result = dynamic_cast<CResultData*>(child); result && result->IsDue())
            return true;
    return false;
}

bool CAllResultsData::NeedsAnotherPass()
{
    // Only the first pass of a run evaluates: flags set during later passes wait for the next run.
    if (m_evaluated)
        return false;
    return AnyResultDue();
}

void CAllResultsData::Setup()
{
    m_evaluated = false;
    m_active = AnyResultDue();
    if (!m_active)
        return;
    m_equations->Prepare();
    m_prepared = true;
    for (CDumbObject* child : GetChildren()) {
        auto* result = dynamic_cast<CResultData*>(child);
        if (!result)
            continue;
        result->RefreshReady();
        if (result->IsDue())
            m_equations->AddSummations(result->GetStringProperty(CResultData::kSummationListKey));
    }
    m_equations->CompileSummations();
}

void CAllResultsData::BeginPass()
{
    if (m_active)
        m_equations->ResetSummations();
}

void CAllResultsData::ProcessPacket()
{
    if (m_active)
        m_equations->AccumulateSummations();
}

void CAllResultsData::WriteLinkedValue(CResultData* result, double value)
{
    auto* target = dynamic_cast<CPropertyManager*>(result->GetLink());
    if (!target)
        return;
    // Whole numbers are written as ints; values beyond the int range stay doubles rather than
    // being cut to a wrong number.
    const bool whole = !CUtils::HasFraction(value) && std::isfinite(value) &&
                       std::trunc(value) >= double(std::numeric_limits<qint32>::min()) &&
                       std::trunc(value) <= double(std::numeric_limits<qint32>::max());
    target->SetVariantProperty(kValueKey, whole ? QVariant(qint32(std::trunc(value))) : QVariant(value),
                               kNotifyWhenKeyNotifies);
}

void CAllResultsData::EndPass(bool final)
{
    if (m_active) {
        m_equations->FinishSummations();
        for (CDumbObject* child : GetChildren()) {
            auto* result = dynamic_cast<CResultData*>(child);
            if (!result)
                continue;
            if (!result->IsDue()) {
                result->SetEvaluate(false);
                continue;
            }
            bool complete = true;
            const double value =
                m_equations->Evaluate(result->GetStringProperty(CResultData::kCompiledEquationKey), complete);
            result->SetDoubleProperty(CResultData::kResultValueKey, value, kNotifyWhenKeyNotifies);
            WriteLinkedValue(result, result->GetDoubleProperty(CResultData::kResultValueKey));
            if (complete)
                result->SetEvaluate(false);
            else
                result->SetReady(false);
        }
        m_evaluated = true;
    }
    m_active = false;
    if (final) {
        if (m_prepared)
            m_equations->EndRun();
        m_prepared = false;
        m_evaluated = false;
    }
}

void CAllResultsData::CreateAllCommunications()
{
    CSmartObject::CreateAllCommunications();
    m_equations->SetInformation(GetAllInformation());
}

CDumbObject* CAllResultsData::CreateChild()
{
    const QString name = GetStringProperty(kChildBaseNameKey) + QString::number(GetChildCount());
    return new CResultData(name, tr("Calculated result equation"), m_equations.get());
}

void CAllResultsData::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    // Results read from a document are made by the class factory, without the equation object.
    if (auto* result = dynamic_cast<CResultData*>(child); result && !result->GetEquationObject())
        result->SetEquationObject(m_equations.get());
}

QPixmap CAllResultsData::GetClassIcon()
{
    return zv::ClassIcon<CAllResultsData>();
}

QString CAllResultsData::GetSourceFileName()
{
    return QStringLiteral("AllResultsData");
}
