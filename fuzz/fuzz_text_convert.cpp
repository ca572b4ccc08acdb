// Fuzz target: a text file that is not an FCS file, converted by the text converter.  The first
// input byte chooses the road (channel counts or a delimited table) and its settings (lines to
// skip, a leading channel index, the first range of the columns); the rest is the file.  When a
// road reads the file, the data set it prepared is written as an FCS file, which must open again
// with the events the converter counted.  A reader failure is a false result or a numbered error;
// a crash, a hang, a huge allocation or a written file that does not open is a finding.
#include "FuzzSupport.h"

#include "ErrorHandling/CAllErrors.h"
#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/CSmartObject.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileConverter.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"

#include <QtCore/QFile>

#include <cstdio>
#include <cstdlib>

namespace {

void WriteSeeds(const QString& folder)
{
    const auto seed = [&](const char* name, char settings, const QByteArray& text) {
        zvfuzz::WriteSeed(folder, QString::fromLatin1(name), QByteArray(1, settings) + text);
    };
    // Table road (bit 0 set), ranges following the values.
    seed("table-tabs", 0x01, "FSC-A\tSSC-A\tFL1-A\n100\t200\t3.5\n101\t205\t4.25\n99\t190\t-1\n");
    seed("table-commas-keywords", 0x01, "$CYT,Bench\n$SRC,Tube 1\nFSC,SSC\n1,2\n3,4\n5,6\n");
    // Table road with a first range of 512 (bits 1-2 give the range in steps of 512).
    seed("table-range", 0x03, "A,B\n600,1\n2,700\n");
    // Channel counts (bit 0 clear), one line skipped (bits 1-2), a leading index (bit 3).
    seed("counts", 0x02, "channel counts\n0\n4\n9\n16\n9\n4\n0\n");
    seed("counts-indexed", 0x08, "0 5\n1 7\n2 11\n3 2\n");
    seed("counts-bars", 0x00, "1|2|3\n4|5|6\n");
}

bool Opens(const QString& path, qint32 events)
{
    CSmartObject root(QStringLiteral("Root"), QString());
    auto* manager = new CFCSFileManager(QStringLiteral("Check"), QStringLiteral("File management system"));
    root.AddChild(manager);
    manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
    if (!manager->OpenFile(path))
        return false;
    CFCSDataSet* dataSet = manager->GetAllDataSets()->GetDataSet(0);
    if (!dataSet)
        return false;
    return events < 0 || dataSet->GetTextKeywords()->GetKeywordValue(QStringLiteral("$TOT")) == QString::number(events);
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const zvfuzz::InputScope input;
    const quint8 settings = data[0];
    const QByteArray text = zvfuzz::InputBytes(data, size, 1);
    const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.txt"), text);
    const QString target = zvfuzz::TempFolder() + QStringLiteral("converted.fcs");
    QFile::remove(target);

    CSmartObject root(QStringLiteral("Root"), QString());
    auto* manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
    root.AddChild(manager);
    manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);

    CFCSFileConverter converter(manager);
    const bool table = (settings & 0x01) != 0;
    bool read = false;
    try {
        read = table ? converter.Convert(path, qint32((settings >> 1) & 0x03) * 512)
                     : converter.ReadHistogram(path, (settings >> 1) & 0x03, (settings & 0x08) != 0);
    } catch (int) {
        return 0;
    }
    if (!read)
        return 0;
    bool built = false;
    try {
        built = converter.BuildDataSet(target);
    } catch (int) {
        return 0;
    }
    if (!built)
        return 0;
    if (!Opens(target, table ? converter.GetEventCount() : -1)) {
        std::fprintf(stderr, "the converted file does not open with the counted events\n");
        std::abort();
    }
    return 0;
}
