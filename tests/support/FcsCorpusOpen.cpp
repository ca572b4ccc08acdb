#include "support/FcsCorpusOpen.h"

#include "ErrorHandling/CAllErrors.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "support/FcsCorpus.h"

#include <gtest/gtest.h>

namespace zvtest {

OpenedCorpusFile::OpenedCorpusFile() = default;
OpenedCorpusFile::~OpenedCorpusFile()
{
    if (manager && opened)
        manager->CloseFile();
}

CAllFCSDataSets* OpenedCorpusFile::List() const
{
    return manager ? manager->GetAllDataSets() : nullptr;
}

qint32 OpenedCorpusFile::DataSetCount() const
{
    return opened && List() ? List()->GetDataSetCount() : 0;
}

CFCSDataSet* OpenedCorpusFile::DataSet(qint32 index) const
{
    return index >= 0 && index < DataSetCount() ? List()->GetDataSet(index) : nullptr;
}

CCytometerDictionary* OpenedCorpusFile::DictionaryOf(CFCSDataSet* dataSet) const
{
    auto* recognition = dynamic_cast<CDictionaryKeywords*>(manager->GetChild(QStringLiteral("DictionaryKeywords")));
    return recognition ? recognition->SelectDictionary(dataSet) : nullptr;
}

std::unique_ptr<OpenedCorpusFile> OpenCorpusFile(const QString& file)
{
    auto opened = std::make_unique<OpenedCorpusFile>();
    opened->manager = std::make_unique<CFCSFileManager>(QStringLiteral("FCS_FM"), QString());
    CFCSFileManager* manager = opened->manager.get();
    manager->CreateChildren();
    // Headless, a timed message only leaves its code as the last error.
    manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowTimedMessage,
                                            CPropertyManager::kSilent);
    manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 0, CPropertyManager::kSilent);
    opened->opened = manager->OpenFile(FcsCorpusPath(file));
    opened->error = opened->opened ? 0 : manager->GetAllErrors()->GetLastError();
    return opened;
}

QMap<QString, qint32> VisitCorpusDataSets(
    const std::function<void(const FcsCorpusRow& row, OpenedCorpusFile& file, CFCSDataSet& dataSet)>& visit)
{
    QMap<QString, qint32> refused;
    std::unique_ptr<OpenedCorpusFile> opened;
    QString openedName;
    for (const FcsCorpusRow& row : FcsCorpusManifest()) {
        const QString name = row.Value(QStringLiteral("file"));
        SCOPED_TRACE(name.toStdString() + " data set " + row.Value(QStringLiteral("dataset")).toStdString());
        if (name != openedName) {
            opened.reset();
            opened = OpenCorpusFile(name);
            openedName = name;
            if (!opened->opened) {
                refused.insert(name, opened->error);
                EXPECT_GT(opened->error, 0) << "a refusal without its numbered error";
            } else {
                EXPECT_EQ(opened->DataSetCount(), row.Value(QStringLiteral("datasets_in_file")).toInt());
            }
        }
        if (!opened->opened)
            continue;
        CFCSDataSet* dataSet = opened->DataSet(row.Value(QStringLiteral("dataset")).toInt() - 1);
        if (!dataSet) {
            ADD_FAILURE() << "the data set is not in the file's list";
            continue;
        }
        visit(row, *opened, *dataSet);
    }
    return refused;
}

const QMap<QString, qint32>& CorpusRefusedFiles()
{
    static const QString cytoflow = QStringLiteral("cytoflow__cytoflow/FACEJava/src/org/flowcyt/facejava/fcsdata/test/files/");
    static const QMap<QString, qint32> refused{
        // ASCII DATA ($DATATYPE A), which the read road does not take.
        {cytoflow + "ascii-2_events_missing_parameter_names.fcs", 27},
        {cytoflow + "ascii-4_events.fcs", 27},
        {cytoflow + "invalid-no_crc.fcs", 27},
        // Ten bytes, no FCS HEADER.
        {QStringLiteral("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/corrupted/corrupted.fcs"), 6},
    };
    return refused;
}

}  // namespace zvtest
