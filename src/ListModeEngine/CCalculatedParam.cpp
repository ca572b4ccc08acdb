#include "ListModeEngine/CCalculatedParam.h"

#include "ErrorHandling/LogCalls.h"
#include "ListModeEngine/CLMEquations.h"
#include "SmartSystem/CDataTransfer.h"

ZV_REGISTER_CLASS(CCalculatedParam, CGroupChild);
ZV_REGISTER_PROPERTY_KEY(CCalculatedParam::kParameterResolutionKey, "ParameterResolution", PropertyType::Real, 1024.0);

namespace {

constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;

}  // namespace

CCalculatedParam::CCalculatedParam()
{
    SetUp();
}

CCalculatedParam::CCalculatedParam(const QString& name, const QString& description, CLMEquations* equations)
    : CGroupChild(name, description), m_equations(equations)
{
    SetUp();
}

CCalculatedParam::~CCalculatedParam() = default;

void CCalculatedParam::SetUp()
{
    // ParameterEquation is registered, and marked to announce values read from files, with the
    // calculated measurements (same key).
    if (CPropertyRegisterItem* d = FindPropertyDescriptor(kParameterEquationKey))
        d->notifyChanges = true;
    SetBoolProperty(kEnableKey, false, kSilent);
}

bool CCalculatedParam::CompileEquation(bool quietly)
{
    if (!m_equations)
        return false;
    const QString text = GetStringProperty(kParameterEquationKey);
    QString code;
    const bool compiled = quietly ? m_equations->CompileQuietly(text, code, true) : m_equations->Compile(text, code, true);
    if (compiled)
        SetStringProperty(kCompiledEquationKey, code, kNotify2);
    const bool usable = compiled && code.size() > 1;
    if (usable)
        SetBoolProperty(kUpdateFlagKey, true, kNotify2);
    SetBoolProperty(kEnableKey, usable, kNotify2);
    return compiled;
}

QString CCalculatedParam::UsableCode()
{
    const QString stored = GetStringProperty(kCompiledEquationKey);
    zv::lmeq::Program check;
    if (check.Load(stored))
        return stored;
    LogMessage(QStringLiteral("CCalculatedParam %1: the stored code is damaged; compiled again").arg(GetName()),
               kLogBasic);
    if (!CompileEquation(true))
        return QString();
    return GetStringProperty(kCompiledEquationKey);
}

void CCalculatedParam::OnPropertyChanged(CDataTransfer* packet)
{
    CGroupChild::OnPropertyChanged(packet);
    const QVariant* idArg = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (idArg && idArg->toInt() == kParameterEquationKey && m_equations)
        CompileEquation();
}

QPixmap CCalculatedParam::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

QString CCalculatedParam::GetSourceFileName()
{
    return QStringLiteral("CalculatedParam");
}
