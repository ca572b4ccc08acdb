#include "ListModeEngine/CCalculatedLinParam.h"

#include "ListModeEngine/ParameterNames.h"
#include "Platform/LogCalls.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/EquationChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_CLASS(CCalculatedLinParam, CGroupChild);
ZV_REGISTER_PROPERTY_KEY(CCalculatedLinParam::kParameterEquationKey, "ParameterEquation", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CCalculatedLinParam::kParameterIdentifierKey, "ParameterIdentifier", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CCalculatedLinParam::kCompiledEquationKey, "CompiledEquation", PropertyType::Text, QString());

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CCalculatedLinParam::kParameterEquationKey, QT_TRANSLATE_NOOP("CCalculatedLinParam", "Equation"),
     QT_TRANSLATE_NOOP("CCalculatedLinParam",
                       "Define the equation to process in terms of L1, L2, etc and legal functions."),
     true},
    {CCalculatedLinParam::kParameterIdentifierKey, QT_TRANSLATE_NOOP("CCalculatedLinParam", "Identifier"),
     QT_TRANSLATE_NOOP("CCalculatedLinParam", "Define a short description for the calculated parameter."), true},
};

constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;

}  // namespace

CCalculatedLinParam::CCalculatedLinParam()
{
    SetUp();
}

CCalculatedLinParam::CCalculatedLinParam(const QString& name, const QString& identifier, const QString& equation,
                                         const QString& description)
    : CGroupChild(name, description)
{
    SetUp();
    SetStringProperty(kParameterIdentifierKey, identifier, kSilent);
    SetStringProperty(kParameterEquationKey, equation, kSilent);
}

CCalculatedLinParam::CCalculatedLinParam(const QString& name, const QString& identifier, CLMEquations* equations,
                                         const QString& description)
    : CGroupChild(name, description), m_equations(equations), m_engine(equations ? equations->GetEngine() : nullptr)
{
    SetUp();
    SetStringProperty(kParameterIdentifierKey, identifier, kSilent);
}

CCalculatedLinParam::~CCalculatedLinParam() = default;

void CCalculatedLinParam::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CCalculatedLinParam", kKeyTexts); });
    SetBoolProperty(kEnableKey, false, kSilent);
    SetDoubleProperty(kLMDataMinLowRangeKey, kDefaultLow, kSilent);
    SetDoubleProperty(kLMDataMaxHighRangeKey, kDefaultHigh, kSilent);
}

void CCalculatedLinParam::SetEquations(CLMEquations* equations, CListModeEngine* engine)
{
    m_equations = equations;
    m_engine = engine;
}

void CCalculatedLinParam::CreateAllCommunications()
{
    CGroupChild::CreateAllCommunications();
    if (!m_equations)
        if (auto* group = dynamic_cast<CCalculatedLinParamGroup*>(GetParentObject()))
            SetEquations(group->GetEquations(), group->GetEngine());
}

bool CCalculatedLinParam::CompileEquation(bool quietly)
{
    return zv::lmeq::CompileChildEquation(*this, m_equations, false, quietly);
}

QString CCalculatedLinParam::UsableCode() { return zv::lmeq::UsableChildCode(*this, m_equations, false); }

void CCalculatedLinParam::OnPropertyChanged(CDataTransfer* packet)
{
    CGroupChild::OnPropertyChanged(packet);
    const QVariant* idArg = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!idArg)
        return;
    const QVariant* controlArg = packet->GetArg(QStringLiteral("NotifyControl"));
    const qint32 id = idArg->toInt();
    const qint32 control = controlArg ? controlArg->toInt() : 0;
    if (m_equations && id == kParameterEquationKey && control != kNotifyLoaded)
        CompileEquation();
    else if (id == kParameterIdentifierKey && control != kNotifyLoaded)
        SetStringProperty(kLookupNameKey,
                          MakeShortLongParameterName(GetName(), GetStringProperty(kParameterIdentifierKey), QString()),
                          kNotify2);
    if (m_equations && m_engine && control == kNotifyEdited
        && (id == kParameterEquationKey || id == kLMDataMaxHighRangeKey || id == kLMDataMinLowRangeKey)) {
        SetBoolProperty(kUpdateFlagKey, true, kNotify2);
        // The groups behind this one read the column: they follow in the same re-run.
        if (auto* group = dynamic_cast<CLMGroup*>(GetParentObject()))
            m_engine->SetUpdateFlags(true, group->GetIndexInParent() + 1);
        m_engine->ProcessCurrentPacket();
    }
}

QPixmap CCalculatedLinParam::GetClassIcon()
{
    return zv::ClassIcon<CCalculatedLinParam>();
}

QString CCalculatedLinParam::GetSourceFileName()
{
    return QStringLiteral("CalculatedLinParam");
}
