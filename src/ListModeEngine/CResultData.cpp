#include "ListModeEngine/CResultData.h"

#include "ListModeEngine/CResultEquations.h"
#include "ListModeEngine/ResultEquationKernel.h"
#include "SmartSystem/CDataTransfer.h"

ZV_REGISTER_CLASS(CResultData, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CResultData::kResultEquationKey, "ResultEquation", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CResultData::kCompiledEquationKey, "CompiledEquation", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CResultData::kSummationListKey, "SummationList", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CResultData::kResultValueKey, "ResultValue", PropertyType::Real, 0.0);

CResultData::CResultData()
{
    SetUp();
}

CResultData::CResultData(const QString& name, const QString& description, CResultEquations* equations)
    : CDumbObject(name, description)
{
    m_equations.Set(equations);
    SetUp();
}

CResultData::~CResultData() = default;

void CResultData::SetUp()
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        for (qint32 key : {kResultEquationKey, kResultValueKey})
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
                descriptor->notifyChanges = true;
    }
}

void CResultData::SetEquationObject(CResultEquations* equations)
{
    m_equations.Set(equations);
}

CResultEquations* CResultData::GetEquationObject() const
{
    return dynamic_cast<CResultEquations*>(m_equations.Get());
}

void CResultData::SendNotification(qint32 type, CDataTransfer* packet)
{
    if (m_partner)
        Notify(s_commandBase, type, packet);
}

bool CResultData::CompileEquation()
{
    CResultEquations* equations = GetEquationObject();
    if (!equations)
        return false;
    m_storedCodeUnchecked = false;
    QString code;
    QString summations;
    m_compiled = equations->Compile(GetStringProperty(kResultEquationKey), code, summations);
    if (m_compiled) {
        SetStringProperty(kCompiledEquationKey, code, kSilent);
        SetStringProperty(kSummationListKey, summations, kSilent);
        m_evaluate = true;
        SendNotification(kCompiled);
    }
    return m_compiled;
}

bool CResultData::IsCompiled()
{
    if (m_storedCodeUnchecked && GetEquationObject()) {
        m_storedCodeUnchecked = false;
        // A document's code is used only when it is sound; otherwise the equation is compiled
        // again, as the code it stands for.
        if (zv::result::IsValidResultCode(GetStringProperty(kCompiledEquationKey)))
            m_compiled = true;
        else
            CompileEquation();
    }
    return m_compiled;
}

bool CResultData::RefreshReady()
{
    if (m_partner) {
        CDataTransfer packet;
        if (Notify(s_commandBase, kAskReady, &packet))
            if (const QVariant* ready = packet.GetArg(QStringLiteral("Ready")))
                m_ready = ready->toBool();
    }
    return m_ready;
}

void CResultData::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (!id)
        return;
    const bool loaded = control && control->toInt() == kNotifyLoaded;
    if (id->toInt() == kResultEquationKey) {
        if (loaded) {
            m_storedCodeUnchecked = true;
            return;
        }
        SendNotification(kBeforeCompile);
        CompileEquation();
    } else if (id->toInt() == kResultValueKey && !loaded) {
        SendNotification(kValueSet);
    }
}

QString CResultData::GetSourceFileName()
{
    return QStringLiteral("ResultData");
}
