#include "ListModeEngine/CGateState.h"

#include "ListModeEngine/CGateEquations.h"
#include "SmartSystem/CDataTransfer.h"

ZV_REGISTER_CLASS(CGateState, CGroupChild);
ZV_REGISTER_PROPERTY_KEY(CGateState::kGateEquationKey, "GateEquation", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CGateState::kCompiledEquationKey, "CompiledEquation", PropertyType::Text, QString());

CGateState::CGateState()
{
    SetUp();
}

CGateState::CGateState(const QString& name, CGateEquations* equations, const QString& description)
    : CGroupChild(name, description), m_equations(equations)
{
    SetUp();
}

CGateState::~CGateState() = default;

void CGateState::SetUp()
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kGateEquationKey))
            descriptor->notifyChanges = true;
    }
}

bool CGateState::CompileEquation(bool quietly)
{
    if (!m_equations)
        return false;
    CSmartObject* group = GetParentObject();
    const int limit = group ? group->IndexOfChild(this) : 0;
    const QString text = GetStringProperty(kGateEquationKey);
    QString code;
    const bool compiled = quietly ? m_equations->CompileQuietly(limit, text, code) : m_equations->Compile(limit, text, code);
    if (compiled) {
        SetStringProperty(kCompiledEquationKey, code, kSilent);
        SetBoolProperty(kUpdateFlagKey, true, kSilent);
    }
    SetBoolProperty(kEnableKey, compiled, kSilent);
    return compiled;
}

void CGateState::OnPropertyChanged(CDataTransfer* packet)
{
    CGroupChild::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (id && id->toInt() == kGateEquationKey && m_equations)
        CompileEquation();
}

QString CGateState::GetSourceFileName()
{
    return QStringLiteral("GateState");
}
