// Reading the batch's current file of a method: the file selected in the batch becomes current,
// is opened, processed into a packet and analysed by the model document, and the measurement
// wizard is asked for when the model needs measurements the file does not supply.
#include "StateModel/Methods/ZV_MethodManager.h"

#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"

namespace {

// Asked of the model document after a data file was opened: "Return" := the number of
// measurements that the model requires and the file lacks.  The manager does not know the
// document; the document answers (ZV_CellTypeMapRequests.cpp).
constexpr qint64 kMissingMeasurementsRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_MethodManager")) + 1;

}  // namespace

void CZV_MethodManager::DoReadFCSFile(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), false);
    Submit(QStringLiteral("SetCurrentFileIndex();"), true);
    const CDataTransfer current = Submit(QStringLiteral("GetCurrentFile();"), true);
    // Without a current file the command sets no text: "Return" keeps the interpreter's no-object.
    const QVariant* pathEntry = current.GetArg(CDataTransfer::ReturnName());
    const QString path = pathEntry && pathEntry->typeId() == QMetaType::QString ? pathEntry->toString() : QString();
    if (path.isEmpty())
        return;
    CDataTransfer working;
    working.CopyArgs(Submit(QStringLiteral("FCSOpen(") + ScriptQuote(path) + QStringLiteral(",openDataSet);"), true));
    if (working.m_errorCode == CDataTransfer::kCriticalError)
        return;
    const QVariant* dataSet = working.GetArg(QStringLiteral("openDataSet"));
    if (!dataSet)
        return;
    const CDataTransfer processed =
        Submit(QStringLiteral("riDizuvi=GetListModeEngine(); riDizuvi.SetDataSet(") + ScriptQuote(dataSet->toString())
                   + QStringLiteral(");packet=riDizuvi.ProcessFile(); SetListModePacket(packet); AnalyzeData(0);"),
               true);
    const qint32 code = processed.m_errorCode;
    const QString message = processed.m_errorMessage;
    for (const QString& name : {CDataTransfer::ReturnName(), QStringLiteral("openDataSet"), QStringLiteral("packet")}) {
        if (const QVariant* value = processed.GetArg(name))
            working.SetArg(name, *value);
    }
    working.m_errorCode = code;
    working.m_errorMessage = message;
    if (CSmartObject* map = FindModelDocument()) {
        CDataTransfer missing;
        if (map->ProcessRequest(this, kMissingMeasurementsRequest, &missing)) {
            const QVariant* count = missing.GetArg(CDataTransfer::ReturnName());
            if (count && count->toInt() > 0)
                Submit(QStringLiteral("MeasurementWizard(); "), true);
        }
    }
    for (const QString& name : {CDataTransfer::ReturnName(), QStringLiteral("openDataSet")}) {
        if (const QVariant* value = working.GetArg(name))
            packet->SetArg(name, *value);
    }
    if (!working.GetArg(CDataTransfer::ReturnName()))
        packet->SetArg(CDataTransfer::ReturnName(), path);
}
