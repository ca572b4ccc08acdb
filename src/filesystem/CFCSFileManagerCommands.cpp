// The script commands of the file manager: FCSOpen, FCSWrite, FCSFindKeyword,
// FCSSelectAndAddFiles, FCSClose and FCSChangeDataset.
#include "filesystem/CFCSFileManager.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "Utilities/CEventPump.h"

#include <QtCore/QFileInfo>

ZV_REGISTER_ACTION(CFCSFileManager, "FCSChangeDataset", CRegisterAction::USER,
                   CFCSFileManager::tr("Select a different dataset for the FCS file. "
                                       "(e.g. t1 = FCSChangeDataset(\"TestFile.fcs\"); )"),
                   ZV_ACTION_HANDLER(CFCSFileManager, DoChangeDataset));
ZV_REGISTER_ACTION(CFCSFileManager, "FCSClose", CRegisterAction::USER,
                   CFCSFileManager::tr("Closes the currently opened FCS file.  (e.g. FCSClose(); )"),
                   ZV_ACTION_HANDLER(CFCSFileManager, DoClose));
ZV_REGISTER_ACTION(CFCSFileManager, "FCSFindKeyword", CRegisterAction::USER,
                   CFCSFileManager::tr("Finds a keyword and returns its value. (e.g. t1 = FCSFindKeyword(\"$TOT\"); )"),
                   ZV_ACTION_HANDLER(CFCSFileManager, FindKeyword));
ZV_REGISTER_ACTION(CFCSFileManager, "FCSOpen", CRegisterAction::USER,
                   CFCSFileManager::tr("Opens a FCS file. (e.g. t1 = FCSOpen(\"TestFile.fcs\"); )"),
                   ZV_ACTION_HANDLER(CFCSFileManager, Open));
ZV_REGISTER_ACTION(CFCSFileManager, "FCSSelectAndAddFiles", CRegisterAction::USER,
                   CFCSFileManager::tr("Opens a selection dialog and add files to batch. "
                                       "(e.g. t1 = FCSSelectAndAddFiles(); )"),
                   ZV_ACTION_HANDLER(CFCSFileManager, DoSelectAndAddFiles));
ZV_REGISTER_ACTION(CFCSFileManager, "FCSWrite", CRegisterAction::USER,
                   CFCSFileManager::tr("Writes a FCS file. (e.g. t1 = FCSWrite(\"TestFile.fcs\"); )"),
                   ZV_ACTION_HANDLER(CFCSFileManager, Save));

namespace {

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

}  // namespace

void CFCSFileManager::EnterActionNames()
{
    const QString className = QString::fromLatin1(s_className);
    for (const char* command :
         {"FCSOpen", "FCSWrite", "FCSFindKeyword", "FCSSelectAndAddFiles", "FCSClose", "FCSChangeDataset"})
        AddActionName(QString::fromLatin1(command), className);
}

void CFCSFileManager::Open(CDataTransfer* packet)
{
    const QVariant* name = packet->GetArg(CDataTransfer::ArgName(1));
    if (!name)
        return Fail(packet, tr("Open must have the complete file name as an argument."));
    const QString path = name->toString();
    m_statusName = QFileInfo(path).fileName();
    // The status shows at once unless the window painted a moment ago.
    if (GetMainWindow() && ShowStatusText(tr("Opening ") + m_statusName, 5000) && CEventPump::TakeTurn())
        ProcessAppEvents(QEventLoop::AllEvents, 1);
    // A refused file fails with the numbered message the open showed; a cancelled choice of data
    // set shows none.
    if (!OpenFile(path))
        return Fail(packet, GetLastOpenFailure().isEmpty() ? tr("File could not be opened.") : GetLastOpenFailure());
    if (packet->GetArg(CDataTransfer::ArgName(2))) {
        if (CFCSDataSet* current = GetCurrentDataSet())
            packet->SetArg(CDataTransfer::ArgName(2), current->GetObjectPath());
    }
    packet->SetArg(CDataTransfer::ReturnName(), true);
}

void CFCSFileManager::Save(CDataTransfer* packet)
{
    const QVariant* name = packet->GetArg(CDataTransfer::ArgName(1));
    if (!name)
        return Fail(packet, tr("Save must have the complete file name as an argument."));
    packet->SetArg(CDataTransfer::ReturnName(), SaveFile(name->toString()));
}

void CFCSFileManager::FindKeyword(CDataTransfer* packet)
{
    const QVariant* name = packet->GetArg(CDataTransfer::ArgName(1));
    if (!name)
        return Fail(packet, tr("FindKeyword must have a keyword as an argument."));
    std::optional<QString> value;
    if (CAllFCSDataSets* list = GetAllDataSets()) {
        try {
            value = list->FindKeywordValue(name->toString(), -1);
        } catch (int code) {
            LogNameValue(QStringLiteral("FCSFindKeyword, error"), code, kLogBasic);
        }
    }
    packet->SetArg(CDataTransfer::ReturnName(), value.value_or(QString()));
}

void CFCSFileManager::DoClose(CDataTransfer* /*packet*/)
{
    CloseFile();
}

void CFCSFileManager::DoChangeDataset(CDataTransfer* packet)
{
    // A text always converts (to 0 when it is no number); a value of another kind asks.
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    qint32 index = -1;
    if (argument && argument->isValid() && argument->canConvert<int>())
        index = argument->toInt();
    ChangeDataset(index);
    packet->SetArg(CDataTransfer::ReturnName(), true);
}

void CFCSFileManager::DoSelectAndAddFiles(CDataTransfer* /*packet*/)
{
    // The selection list hands the chosen files to the batch's own list, which adds them.
    if (CDumbObject* selection = GetChild(QStringLiteral("FCS Selected Information")))
        selection->Edit(true, nullptr);
}
