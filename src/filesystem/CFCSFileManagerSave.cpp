// The writing operations of the file manager: SaveFile and CopyDataSets.
#include "filesystem/CFCSFileManager.h"

#include "ErrorHandling/CAllErrors.h"
#include "ErrorHandling/CErrorCodes.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CWaitCursor.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSData.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSSaveFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <memory>

namespace {

constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;

// Sets the keyword, keeping the value it had under "ORIGINAL_" + its name.
void ReplaceKeeping(CFCSKeywords* keywords, const QString& name, const QString& value)
{
    if (const CKeyword* existing = keywords->FindKeyword(name))
        keywords->SetKeyword(QStringLiteral("ORIGINAL_") + existing->GetKeywordName(), existing->GetValue(), true, true);
    keywords->SetKeyword(name, value, true, true);
}

}  // namespace

qint32 CFCSFileManager::SaveFile(const QString& target)
{
    m_lastSaveFailure.clear();
    CAllFCSDataSets* list = GetAllDataSets();
    if (!list) {
        ShowError(CErrorCodes::IllegalConfiguration, target);
        return CErrorCodes::IllegalConfiguration;
    }
    // A file without a data set, or with one that has no measurement, is no FCS file anyone can
    // read again (the reader refuses a $PAR of 0): such a save writes nothing and says why.
    bool anyWritten = false;
    bool anyEmpty = false;
    for (qint32 i = 0; i < list->GetDataSetCount(); ++i) {
        CFCSDataSet* dataSet = list->GetDataSet(i);
        if (!dataSet->GetBoolProperty(CFCSDataSet::kIncludeInExportKey))
            continue;
        const CAllFCSParameters* parameters = dataSet->GetParameters();
        if (parameters && parameters->GetParameterCount() > 0)
            anyWritten = true;
        else
            anyEmpty = true;
    }
    if (!anyWritten || anyEmpty) {
        m_lastSaveFailure = tr("%1 was not written: there is nothing to write, no data set with measurements is "
                               "loaded.")
                                .arg(QDir::toNativeSeparators(target));
        ShowErrorWithCause(CErrorCodes::CannotBeWritten, target, m_lastSaveFailure);
        return CErrorCodes::CannotBeWritten;
    }
    const QString fileName = QFileInfo(target).fileName();
    for (qint32 i = 0; i < list->GetDataSetCount(); ++i) {
        CFCSDataSet* dataSet = list->GetDataSet(i);
        dataSet->CreateChildren();
        CFCSKeywords* text = dataSet->GetTextKeywords();
        if (const CKeyword* previous = text->FindKeyword(QStringLiteral("$FIL")))
            text->SetKeyword(QStringLiteral("ORIGINAL_$FIL"), previous->GetValue(), true, true);
        text->SetKeyword(QStringLiteral("$FIL"), fileName, true, true);
    }

    // The save is staged: the new file replaces the target only once it is whole, so the held
    // file stays readable until then, even when it is the target, and DATA still in it is copied
    // straight from it while the data sets are written.
    try {
        list->PrepareDataSetsForWrite(true);
    } catch (int code) {
        list->EndStagedWrite(false, QString());
        ShowError(code, GetStringProperty(kFileNameKey));
        CloseDevice();
        return code;
    }

    // The data sets read nothing more through their own reference to the held file; their DATA
    // objects keep it until they are written.
    for (qint32 i = 0; i < list->GetDataSetCount(); ++i)
        list->GetDataSet(i)->ForgetDevice();
    CloseDevice();
    std::unique_ptr<QFile> held(m_device);
    m_device = nullptr;

    auto device = std::make_unique<CFCSSaveFile>(target);
    // A save that does not replace the target leaves the manager with the file it held, its
    // DATA objects reading it as before.
    const auto giveUp = [&](qint32 code, const QString& context) {
        // A write that failed names its cause (a full device, a folder that cannot be written);
        // other failures, a CRC read back wrong among them, show their entry as it is.
        const QString cause = device->DescribeFailure();
        m_lastSaveFailure = cause;
        list->EndStagedWrite(false, QString());
        device->Discard();
        device.reset();
        m_device = held.release();
        ShowErrorWithCause(code, context, cause);
        CloseDevice();
        return code;
    };
    try {
        device->OpenStaging();
    } catch (int) {
        return giveUp(CErrorCodes::CannotBeOpened, target);
    }

    const CWaitCursor waiting;
    try {
        list->WriteDataSets(device.get());
        device->Commit();
    } catch (int code) {
        // Every code is shown, the failed CRC check among them: a caller that writes several
        // files learns from the table which one failed and why.
        return giveUp(code, target);
    }
    // The written file is the manager's device now; the DATA objects read it.
    list->EndStagedWrite(true, QFileInfo(target).absoluteFilePath());
    // The data sets left out of the export are not in the written file, and the file they were
    // read from goes now: their DATA objects must not keep reading it.
    for (qint32 i = 0; i < list->GetDataSetCount(); ++i) {
        CFCSDataSet* dataSet = list->GetDataSet(i);
        if (dataSet->GetBoolProperty(CFCSDataSet::kDataCreatedKey))
            dataSet->GetData()->ForgetDevice(held.get());
    }
    m_device = device.release();
    CFileUtils::InheritParentPermissions(target);
    CloseDevice();
    if (GetMainWindow())
        ShowStatusText(tr("FCS file ") + fileName + tr(" saved."));
    return 0;
}

qint32 CFCSFileManager::CopyDataSets(const QString& source, const QString& target, qint32 index,
                                     const CFCSKeywords* keywords, const QStringList* removals, const QString& version,
                                     bool onlyChosen, bool keepOther)
{
    if (CFileUtils::IsSameFile(source, target)) {
        ShowError(CErrorCodes::CannotBeWritten, target);
        return CErrorCodes::CannotBeWritten;
    }
    const qint32 desired = GetIntProperty(kDesiredDataSetKey);
    SetIntProperty(kDesiredDataSetKey, index, kWhenFlagged);
    qint32 result = CErrorCodes::CannotBeWritten;
    if (OpenFile(source)) {
        CAllFCSDataSets* list = GetAllDataSets();
        CFCSDataSet* current = GetCurrentDataSet();
        if (!list || !current) {
            result = CErrorCodes::IllegalConfiguration;
        } else {
            if (!version.isEmpty())
                current->GetConfig()->SetStringProperty(CFCSConfig::kFCSVersionKey, version, kWhenFlagged);
            if (onlyChosen) {
                if (list->GetDataSetCount() > 1) {
                    for (qint32 i = 0; i < list->GetDataSetCount(); ++i)
                        list->GetDataSet(i)->SetBoolProperty(CFCSDataSet::kIncludeInExportKey, false, kWhenFlagged);
                }
                current->SetBoolProperty(CFCSDataSet::kIncludeInExportKey, true, kWhenFlagged);
            }
            CFCSKeywords* text = current->GetTextKeywords();
            if (keywords) {
                for (const CDumbObject* child : keywords->GetChildren()) {
                    if (const auto* keyword = dynamic_cast<const CKeyword*>(child))
                        ReplaceKeeping(text, keyword->GetKeywordName(), keyword->GetValue());
                }
            }
            if (removals) {
                for (const QString& name : *removals) {
                    const CKeyword* existing = text->FindKeyword(name);
                    if (!existing)
                        continue;
                    text->SetKeyword(QStringLiteral("ORIGINAL_") + existing->GetKeywordName(), existing->GetValue(),
                                     true, true);
                    text->RemoveKeyword(name);
                }
            }
            if (!keepOther) {
                for (qint32 i = 0; i < list->GetDataSetCount(); ++i) {
                    CFCSDataSet* dataSet = list->GetDataSet(i);
                    CSmartObject* others = dataSet->GetOtherSegments();
                    for (CDumbObject* segment : others->GetChildren()) {
                        if (segment->GetIntProperty(kUserDeletableKey) != kNotDeletable)
                            segment->SetObsolete(true);
                    }
                    others->DeleteMarkedChildren();
                    CFCSConfig* config = dataSet->GetConfig();
                    const QList<CFCSConfigSection*> sections = config->GetSections();
                    for (qsizetype s = 3; s < sections.size(); ++s)
                        sections.at(s)->SetObsolete(true);
                    config->DeleteMarkedChildren();
                }
            }
            result = SaveFile(target);
        }
        CloseFile();
    }
    SetIntProperty(kDesiredDataSetKey, desired, kWhenFlagged);
    return result;
}
