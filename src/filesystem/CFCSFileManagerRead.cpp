// The reads of the file manager for the file-selection list: ReadFile, ReadAttributesOnly and
// the list's read request; and the file identifier of the held file.
#include "filesystem/CFCSFileManager.h"

#include "ErrorHandling/CAllErrors.h"
#include "ErrorHandling/CErrorCodes.h"
#include "Platform/LogCalls.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "mathematics/Crc32.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <memory>

namespace {

constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;

// Takes the data sets off a file object that is about to go, so that none of them reaches it.
void ForgetDevice(CAllFCSDataSets* list)
{
    if (!list)
        return;
    for (qint32 i = 0; i < list->GetDataSetCount(); ++i)
        list->GetDataSet(i)->ForgetDevice();
}

// The read file object of ReadFile, answered in the file-information request while the read runs.
class CPrivateFileScope
{
public:
    CPrivateFileScope(QFile*& slot, QFile* file, CAllFCSDataSets* list) : m_slot(slot), m_list(list)
    {
        m_slot = file;
    }
    ~CPrivateFileScope()
    {
        m_slot = nullptr;
        if (IsLiveObject(m_list))
            ForgetDevice(m_list);
    }
    CPrivateFileScope(const CPrivateFileScope&) = delete;
    CPrivateFileScope& operator=(const CPrivateFileScope&) = delete;

private:
    QFile*& m_slot;
    CAllFCSDataSets* m_list;
};

}  // namespace

// --- Reads for information ------------------------------------------------------------------------

bool CFCSFileManager::ReadFile(const QString& name, bool withAttributes, bool fullRead)
{
    const QFileInfo info(name);
    if (!info.exists())
        return false;
    if (IsAlreadyOpen(name))
        return true;
    auto file = std::make_unique<QFile>(name);
    if (!info.isFile() || !file->open(QIODevice::ReadOnly))
        return false;
    ResetInformation(name);
    if (withAttributes) {
        if (CAllInformation* information = GetFCSInformation())
            FillFileAttributes(info, dynamic_cast<CInfoSection*>(information->FindSection(QStringLiteral("File Attribs"))));
    }
    CloseFile();
    CAllFCSDataSets* list = GetAllDataSets();
    if (!list || !GetDictionaryKeywords())
        return false;
    const CPrivateFileScope scope(m_readFile, file.get(), list);
    try {
        CFCSDataSet* first = list->GetDataSet(0);
        if (!first->ReadConfig(file.get(), 0))
            return false;
        SetStringProperty(kFileNameKey, name, kWhenFlagged);
        if (!fullRead)
            return true;
        list->ReadDataSets(file.get(), GetDictionaryKeywords());
        if (!list->GetDataSet(0)->IsRead())
            CErrorCodes::Throw(CErrorCodes::KeywordReadError);
        const qint32 desired = GetIntProperty(kDesiredDataSetKey);
        CFCSDataSet* described =
            list->GetDataSet(desired >= 0 && desired < list->GetDataSetCount() ? desired : 0);
        described->ReadTextKeywords(file.get());
        UpdateKeywordInformation();
        if (GetBoolProperty(kReadExternalXMLFileKey))
            ReadExternalKeywords(name);
    } catch (int code) {
        ShowError(code, name);
        CloseFile();
        return false;
    }
    ShowRefusedDataSets(name);
    if (m_sendsFileMessages) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("CompleteFileName"), name);
        packet.SetArg(CDictionaryKeywords::FileManagerEntryName(), ObjectAddress(this));
        SendMessage(FILE_OPENED, kNoParameter, &packet);
        const QVariant* answer = packet.GetArg(CDataTransfer::ReturnName());
        if (answer && answer->isValid() && !answer->toBool()) {
            CloseFile();
            return false;
        }
    }
    return true;
}

bool CFCSFileManager::ReadAttributesOnly(const QString& name)
{
    const QFileInfo info(name);
    if (!info.exists())
        return false;
    if (CAllDescriptiveInformation* descriptive = GetDescriptiveInformation())
        descriptive->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, name, kWhenFlagged);
    if (CAllInformation* information = GetFCSInformation())
        FillFileAttributes(info, dynamic_cast<CInfoSection*>(information->FindSection(QStringLiteral("File Attribs"))));
    if (m_sendsFileMessages) {
        // The answer is not examined: nothing is held that a refusal could let go.
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("CompleteFileName"), name);
        SendMessage(FILE_OPENED, kNoParameter, &packet);
    }
    return true;
}

// --- The read request -----------------------------------------------------------------------------

bool CFCSFileManager::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id != kReadBatchFileRequest || !packet)
        return CSmartObject::OnNotify(sender, id, code, packet);

    const auto entry = [packet](const char* name) -> QVariant {
        const QVariant* value = packet->GetArg(QLatin1String(name));
        return value ? *value : QVariant();
    };
    const qint32 mode = entry("ReadMode").isValid() ? entry("ReadMode").toInt() : -1;
    const QString name = entry("CompleteFileName").toString();
    const bool show = entry("ShowInformation").toBool();
    const bool convert = entry("AutoConvert").toBool();
    const QVariant label = entry("ErrorTypeLabel");
    // The presentation asked for stays in force for every later error of this manager.
    if (CAllErrors* errors = GetAllErrors())
        errors->SetIntProperty(CAllErrors::kErrorMessageTypeKey, label.isValid() ? label.toInt() : 1, kWhenFlagged);

    bool read = false;
    switch (mode) {
    case kReadOpen:
        read = OpenFile(name);
        break;
    case kReadInformation:
        read = ReadFile(name, true, true);
        break;
    case kReadAttributes:
        read = ReadAttributesOnly(name);
        break;
    default:
        read = false;
        break;
    }
    if (!read && convert) {
        QString converted;
        const bool done = ConvertTextFile(name, &converted);
        if (done)
            packet->SetArg(QStringLiteral("CompleteFileName"), converted);
        packet->SetArg(QStringLiteral("AutoConvertSuccess"), done);
        read = done;
    }
    if (read && show)
        ShowFileInformation();
    packet->SetArg(QStringLiteral("Success"), read);
    return true;
}

void CFCSFileManager::ShowFileInformation()
{
    if (CAllInformation* information = GetFCSInformation())
        information->Edit(false, GetMainWindow());
}

// --- Refused data sets and the file identifier ----------------------------------------------------

void CFCSFileManager::ShowRefusedDataSets(const QString& name)
{
    const CAllFCSDataSets* list = GetAllDataSets();
    if (!list)
        return;
    CAllErrors* errors = GetAllErrors();
    for (const CAllFCSDataSets::RefusedDataSet& refused : list->GetRefusedDataSets()) {
        LogNameValue(QStringLiteral("FCS data set refused, error"), refused.code, kLogBasic);
        if (errors)
            errors->ShowError(refused.code, QFileInfo(name).fileName(),
                              tr("The data set at byte %1 is not read; the other data sets of the file are.")
                                  .arg(refused.offset));
    }
}

qint32 CFCSFileManager::ComputeUniqueFileID(QIODevice* device) const
{
    const CAllFCSDataSets* list = GetAllDataSets();
    if (!device || !list)
        return 0;
    const bool wasOpen = device->isOpen();
    if (!wasOpen && !device->open(QIODevice::ReadOnly))
        return 0;
    quint32 crc = 0;
    const auto feed = [&](qint64 first, qint64 length) {
        if (length <= 0 || first < 0 || !device->seek(first))
            return;
        constexpr qint64 kPiece = 1 << 20;
        while (length > 0) {
            const QByteArray bytes = device->read(std::min(length, kPiece));
            if (bytes.isEmpty())
                return;
            crc = zv::Crc32Update(crc, bytes.constData(), std::size_t(bytes.size()));
            length -= bytes.size();
        }
    };
    for (qint32 i = 0; i < list->GetDataSetCount(); ++i) {
        const CFCSDataSet* dataSet = list->GetDataSet(i);
        const CFCSConfig* config = dataSet->GetConfig();
        if (!config)
            continue;
        const qint64 base = dataSet->GetAbsoluteOffset();
        const qint64 others = std::max<qint64>(0, config->GetSections().size() - 3);
        feed(base, 58 + 16 * others);
        const CFCSConfigSection* text = config->GetSection(CFCSConfig::TEXT);
        if (text)
            feed(base + text->GetStart(), text->GetLength());
    }
    if (!wasOpen)
        device->close();
    return qint32(crc);
}
