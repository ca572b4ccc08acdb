#include "ListModeEngine/CCalculatedParam.h"

#include "Platform/LogCalls.h"
#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/EquationChild.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"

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
    return zv::lmeq::CompileChildEquation(*this, m_equations, true, quietly);
}

QString CCalculatedParam::UsableCode() { return zv::lmeq::UsableChildCode(*this, m_equations, true); }

void CCalculatedParam::OnPropertyChanged(CDataTransfer* packet)
{
    CGroupChild::OnPropertyChanged(packet);
    const QVariant* idArg = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (idArg && idArg->toInt() == kParameterEquationKey && m_equations)
        CompileEquation();
}

QPixmap CCalculatedParam::GetClassIcon()
{
    return zv::ClassIcon<CCalculatedParam>();
}

QString CCalculatedParam::GetSourceFileName()
{
    return QStringLiteral("CalculatedParam");
}
