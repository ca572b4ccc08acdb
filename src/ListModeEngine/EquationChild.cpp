#include "ListModeEngine/EquationChild.h"

#include "Platform/LogCalls.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/LMEquationKernel.h"

namespace zv::lmeq {

namespace {

constexpr qint32 kParameterEquationKey = zv::KeyIdOf("ParameterEquation");
constexpr qint32 kCompiledEquationKey = zv::KeyIdOf("CompiledEquation");
constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;

}  // namespace

bool CompileChildEquation(CGroupChild& child, CLMEquations* equations, bool allGroups, bool quietly)
{
    if (!equations)
        return false;
    const QString text = child.GetStringProperty(kParameterEquationKey);
    QString code;
    const bool compiled =
        quietly ? equations->CompileQuietly(text, code, allGroups) : equations->Compile(text, code, allGroups);
    if (compiled)
        child.SetStringProperty(kCompiledEquationKey, code, kNotify2);
    const bool usable = compiled && code.size() > 1;
    if (usable)
        child.SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kNotify2);
    child.SetBoolProperty(CGroupChild::kEnableKey, usable, kNotify2);
    return compiled;
}

QString UsableChildCode(CGroupChild& child, CLMEquations* equations, bool allGroups)
{
    const QString stored = child.GetStringProperty(kCompiledEquationKey);
    Program check;
    if (check.Load(stored))
        return stored;
    LogMessage(QStringLiteral("%1 %2: the stored code is damaged; compiled again")
                   .arg(child.GetClassName(), child.GetName()),
               kLogBasic);
    if (!CompileChildEquation(child, equations, allGroups, true))
        return QString();
    return child.GetStringProperty(kCompiledEquationKey);
}

}  // namespace zv::lmeq
