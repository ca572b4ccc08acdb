// Statements per second of the command processor running scripts of property reads and writes on
// a real object tree, as batch runs submit them: every statement is resolved through the command
// registry and the live-object table, writes leave undo texts.  The script length varies from 8 to
// 8192 statements: the time per statement must stay flat (the fitted complexity is reported).

#include "ActionSystem/CCommandProcessor.h"
#include "SmartSystem/CBrilliantObject.h"

#include <benchmark/benchmark.h>

namespace {

// Pairs of a write and a read of two text properties: 4 statements per repetition.
QString PropertyScript(int statements)
{
    QString script;
    for (int i = 0; 4 * i < statements; ++i) {
        script += QStringLiteral("t1.SetProperty(\"UserName\", \"Sample %1\"); n = t1.GetProperty(\"UserName\"); "
                                 "t1.SetProperty(\"Description\", \"Tube %1\"); d = t1.GetProperty(\"Description\"); ")
                      .arg(i);
    }
    return script;
}

void BM_CommandProcessorPropertyScript(benchmark::State& state)
{
    const int statements = int(state.range(0));
    const QString script = PropertyScript(statements);
    CBrilliantObject root(QStringLiteral("AppRoot"), QStringLiteral("Application root"));
    root.CreateChildren();
    auto* processor = dynamic_cast<CCommandProcessor*>(root.GetChild(QStringLiteral("CommandProcessor")));
    auto* sample = new CSmartObject(QStringLiteral("Sample"), QString());
    root.AddChild(sample);
    if (!processor) {
        state.SkipWithError("no command processor");
        return;
    }
    processor->SubmitPacket().SetArg(QStringLiteral("t1"), QVariant::fromValue<qulonglong>(ObjectAddress(sample)));
    for (auto _ : state) {
        const CDataTransfer result = processor->Submit(script);
        if (result.m_errorCode != 0)
            state.SkipWithError(result.m_errorMessage.toStdString().c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * statements);
    state.SetComplexityN(statements);
}
BENCHMARK(BM_CommandProcessorPropertyScript)->RangeMultiplier(8)->Range(8, 8192)->Complexity(benchmark::oN);

}  // namespace
