// The model document's random-pick benchmarks: the three ways the system draws an index in
// proportion to weights, timed on the shared random table that classification uses.

#include "StateModel/Document/RandomPickLoops.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include "Data/CRandomArray.h"
#include "Platform/LogCalls.h"
#include "Platform/DebugOutput.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "Utilities/CRTStopWatch.h"

namespace {

// Starts and stops one named timer of a stopwatch around each pick.
struct NamedPickTimer
{
    CRTStopWatch& watch;
    const QString& name;
    void Start() { watch.StartNamedTimer(name); }
    void Stop() { watch.StopNamedTimer(name); }
};

struct PickTest
{
    const char* startText;
    const char* statusText;
    const char* timerName;
    const char* reportTitle;
    const char* endFormat;
};

constexpr PickTest kPick2 = {"\nTestRandomPick2", "TestRandomPick2: ~30 seconds", "RandomPick2", "Time",
                             "\nSummation value for RandomPick2 Test: %1"};
constexpr PickTest kPickCum = {"\nTestRandomPickCum", "TestRandomPickCum: ~30 seconds", "RandomPickC", "Time",
                               "\nSummation value for RandomPickCum Test: %1"};
constexpr PickTest kPickFloat = {"\nTestRandomPick2 Float", "TestRandomPick2 float: ~30 seconds", "RandomPickFloat",
                                 "RandomPickFloat Time", "\nSummation value for RandomPick2 Float Test: %1"};

}  // namespace

void CZV_CellTypeMap::RunMethodBenchmarks(CDataTransfer* packet)
{
    // The pseudo cell type "Other Events" that every list holds does not count as a member.
    const CZV_AllCellTypes* list = GetAllCellTypes();
    const CZV_CellType* first = nullptr;
    if (list) {
        for (CDumbObject* child : list->GetChildren()) {
            auto* cellType = dynamic_cast<CZV_CellType*>(child);
            if (cellType && cellType != list->GetOtherEvents()) {
                first = cellType;
                break;
            }
        }
    }
    if (!first || !first->GetTable())
        return;

    const QStringList entries = {tr("Standard Random Pick2."), tr("Cumulative Prob Random Pick."),
                                 tr("Float Random Pick")};
    CWidgetServices::PopupMenu menu;
    menu.entries = entries;
    if (const std::optional<int> which = CWidgetServices::ChoosePopupEntry(menu)) {
        LogNameValue(QStringLiteral("Benchmark Action"), entries[*which], kLogBasic);
        RunRandomPickTest(*which);
    }
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), true);
}

void CZV_CellTypeMap::RunRandomPickTest(qint32 which)
{
    switch (which) {
    case 0: TestRandomPick2(); break;
    case 1: TestRandomPickCum(); break;
    case 2: TestRandomPick2Float(); break;
    default: break;
    }
}

namespace {

template <class Loop>
quint32 RunPickTest(CZV_CellTypeMap* document, const PickTest& test, qint64 draws, Loop&& loop)
{
    zv::platform::WriteDebuggerOutput(test.startText);
    document->CDumbObject::ShowStatusText(QString::fromLatin1(test.statusText));
    CRTStopWatch watch;
    watch.Reset();
    const CRandomArray* table = document->GetRandomTable();
    quint32 sum = 0;
    if (table && table->size() > 0) {
        const QString timerName = QString::fromLatin1(test.timerName);
        NamedPickTimer timer{watch, timerName};
        sum = loop(table->values().constData(), qint64(table->size()), draws, timer);
    }
    watch.Stop();
    watch.ReportElapsed(QString::fromLatin1(test.reportTitle), 1);
    zv::platform::WriteDebuggerOutput(QString::fromLatin1(test.endFormat).arg(sum).toUtf8().constData());
    return sum;
}

}  // namespace

quint32 CZV_CellTypeMap::TestRandomPick2()
{
    return RunPickTest(this, kPick2, m_benchmarkDraws, [](const double* t, qint64 n, qint64 d, NamedPickTimer& timer) {
        return zv::randompick::SumOfPicks2(t, n, d, timer);
    });
}

quint32 CZV_CellTypeMap::TestRandomPickCum()
{
    return RunPickTest(this, kPickCum, m_benchmarkDraws,
                       [](const double* t, qint64 n, qint64 d, NamedPickTimer& timer) {
                           return zv::randompick::SumOfPicksCum(t, n, d, timer);
                       });
}

quint32 CZV_CellTypeMap::TestRandomPick2Float()
{
    return RunPickTest(this, kPickFloat, m_benchmarkDraws,
                       [](const double* t, qint64 n, qint64 d, NamedPickTimer& timer) {
                           return zv::randompick::SumOfPicks2Float(t, n, d, timer);
                       });
}
