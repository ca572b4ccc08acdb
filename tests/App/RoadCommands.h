#pragma once
// What the road tests share beside the user's road itself: a command run on an object as a script
// line runs it, the method dialog answered with a name in the library, the coordinates a map gave
// the packet's events, and a road walked in two processes (the program closed and started again).

#include "App/NewSaveMethodDlg.h"
#include "App/ZorvaneAppTestSupport.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/CanvasObjects/ZV_DragTSNEGraph.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <vector>

namespace zv::test::road {

// The delayed lines of the application and the events they post, until nothing is left.
inline void SettleApplication(const ZorvaneAppRun& run)
{
    for (int round = 0; round < 5; ++round) {
        if (CDelayedCommands* delayed = run.Delayed())
            delayed->RunDelayedCommandsNow();
        QCoreApplication::processEvents();
    }
}

// Whether the command answered true.
inline bool Returned(const CDataTransfer& packet)
{
    const QVariant* value = packet.GetArg(CDataTransfer::ReturnName());
    return value && value->toBool();
}

// The command of the class run on the object with its arguments, as a script line runs it.
inline CDataTransfer ExecuteCommand(CSmartObject* target, const char* className, const char* command,
                                    const QVariantList& arguments = {})
{
    CDataTransfer packet;
    for (int i = 0; i < arguments.size(); ++i)
        packet.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
    CActionManager::ExecuteAction(target, QString::fromLatin1(className), QString::fromLatin1(command), &packet);
    return packet;
}

// The new/save method dialog answered with a name in the library.
inline void AnswerMethodDialog(CScriptedPromptService& prompts, const QString& name, const QString& library)
{
    const QString location = QDir::toNativeSeparators(library);
    prompts.Expect(CScriptedPromptService::Answer::Dialog([name, location](QDialog* shown) {
        auto* dialog = dynamic_cast<CNewSaveMethodDlg*>(shown);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->methodName = name;
        dialog->location = location;
        dialog->accept();
        return int(QDialog::Accepted);
    }));
}

// The map's two coordinates of every event of the document's packet; empty when the packet lacks
// the map's columns.
inline std::vector<float> MapCoordinates(CZV_CellTypeMap* document, CZV_DragTSNEGraph* host)
{
    std::vector<float> values;
    CSmartListMode* packet = document ? document->GetCurrentPacket() : nullptr;
    if (!packet || !host)
        return values;
    const qint32 a = CRCGroup::FindChildIndex(packet->GetTransformed(), host->GetNameA());
    const qint32 b = CRCGroup::FindChildIndex(packet->GetTransformed(), host->GetNameB());
    if (a < 0 || b < 0)
        return values;
    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return values;
    const qint32 t = packet->GetTransformedIndex();
    for (qint32 r = 0; r < packet->GetUsedRows(); ++r) {
        values.push_back(reinterpret_cast<const float*>(data[r][t])[a]);
        values.push_back(reinterpret_cast<const float*>(data[r][t])[b]);
    }
    packet->UnlockData();
    return values;
}

// A road in two runs of the program, as the user closes it and starts it again: each run is a
// process of its own on the same home and work space, the second after the first has ended.  In
// the parent it starts the two runs (the variable `phase` names each, `shared` the folder they
// share) and fails with a run's output when one failed; in a run's process it calls that run.
template <class FirstRun, class SecondRun>
void RunTwice(const QString& testName, const QString& phase, const QString& shared, FirstRun first, SecondRun second)
{
    if (InOwnProcess()) {
        const QString folder = qEnvironmentVariable(shared.toLatin1().constData());
        const QString run = qEnvironmentVariable(phase.toLatin1().constData());
        if (run == QLatin1String("first"))
            first(folder);
        else if (run == QLatin1String("second"))
            second(folder);
        else
            FAIL() << "no run of the road named";
        return;
    }
    QTemporaryDir root;
    QTemporaryDir folder;
    ASSERT_TRUE(root.isValid() && folder.isValid());
    for (const char* run : {"first", "second"}) {
        QProcessEnvironment environment;
        environment.insert(phase, QString::fromLatin1(run));
        environment.insert(shared, folder.path());
        const OwnProcessResult result = RunOwnProcess(testName, root.path(), environment);
        const bool passed = result.finished && result.exitStatus == QProcess::NormalExit && result.exitCode == 0
                            && result.output.contains("[  PASSED  ] 1 test");
        ASSERT_TRUE(passed) << "the " << run << " run of the program:\n" << result.output.toStdString();
    }
}

}  // namespace zv::test::road
