// Statements per second of the script interpreter for scripts of property reads and writes, the
// kind that batch runs submit.  The script length varies from 8 to 8192 statements: the time per
// statement must stay flat (the fitted complexity is reported as well).

#include "ActionSystem/CScriptInterpreter.h"

#include <benchmark/benchmark.h>

#include <QtCore/QHash>

namespace {

constexpr qulonglong kObject = 0x1000;

// Properties in a hash; GetProperty and SetProperty as the objects' own commands answer them.
class CPropertyEnvironment : public CScriptEnvironment
{
public:
    std::optional<QVariant> ClassObject(const QString&) override { return QVariant::fromValue(kObject); }
    bool IsLiveObject(const QVariant& reference) override { return reference.toULongLong() == kObject; }
    QString CommandClass(const QString& command) override { Q_UNUSED(command); return QStringLiteral("CActionManager"); }
    void ExecuteCommand(const CScriptCall& call, CDataTransfer& arguments) override
    {
        const QVariant* name = arguments.GetArg(CDataTransfer::ArgName(1));
        if (!name) {
            arguments.SetArg(CDataTransfer::ReturnName(), QVariant::fromValue(kObject));  // GetRoot
            return;
        }
        const QString key = name->toString();
        if (call.statement.command == QLatin1String("SetProperty"))
            m_properties.insert(key, *arguments.GetArg(CDataTransfer::ArgName(2)));
        else
            arguments.SetArg(CDataTransfer::ReturnName(), m_properties.value(key));
    }

private:
    QHash<QString, QVariant> m_properties;
};

// Pairs of a write and a read, with text and number values: 4 statements per repetition.
QString PropertyScript(int statements)
{
    QString script = QStringLiteral("t1 = GetRoot(); ");
    for (int i = 0; 4 * i < statements; ++i) {
        script += QStringLiteral("t1.SetProperty(\"Name\", \"Sample %1\"); n = t1.GetProperty(\"Name\"); "
                                 "t1.SetProperty(\"Width\", %1.5); w = t1.GetProperty(\"Width\"); ")
                      .arg(i);
    }
    return script;
}

void BM_InterpreterPropertyScript(benchmark::State& state)
{
    const int statements = int(state.range(0));
    const QString script = PropertyScript(statements);
    CPropertyEnvironment environment;
    CScriptInterpreter interpreter(environment);
    for (auto _ : state) {
        const CDataTransfer result = interpreter.Submit(script);
        if (result.m_errorCode != 0)
            state.SkipWithError(result.m_errorMessage.toStdString().c_str());
        benchmark::DoNotOptimize(result);
    }
    const int run = statements + 1;
    state.SetItemsProcessed(int64_t(state.iterations()) * run);
    state.SetComplexityN(run);
}
BENCHMARK(BM_InterpreterPropertyScript)->RangeMultiplier(8)->Range(8, 8192)->Complexity(benchmark::oN);

}  // namespace
