// Fuzz target: the bytes as a whole FCS file, opened through the file manager's own open road
// (HEADER, TEXT, every data set of the $NEXTDATA chain, the recognition of the instrument and the
// dictionary's repairs), then every data set's DATA decoded to its last event, both as integers
// and as floats, its ANALYSIS keywords read and its OTHER segments copied out.  A reader failure
// must be a numbered error; anything else the sanitizers or libFuzzer see is a finding.
#include "FuzzSupport.h"

#include "ErrorHandling/CAllErrors.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Information/CAllInformation.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSData.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSOtherSegment.h"
#include "support/FcsFixture.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

FcsDataSetPlan ListPlan(const QByteArray& version, const QByteArray& type, const QList<int>& bits, qint64 events)
{
    FcsDataSetPlan plan;
    plan.version = version;
    plan.keywords = FcsFixture::ListModeKeywords(int(bits.size()), events, type, bits);
    plan.keywords.emplaceBack("$CYT", "FACSCalibur");
    plan.keywords.emplaceBack("$SPILLOVER", "2,FL1-H,FL2-H,1,0.1,0.2,1");
    if (type == "I") {
        QList<QList<quint64>> rows;
        for (qint64 e = 0; e < events; ++e) {
            QList<quint64> row;
            for (int p = 0; p < bits.size(); ++p)
                row.append(quint64((e * 7 + p * 3) % 1000));
            rows.append(row);
        }
        QList<int> order;
        for (int i = 1; i <= 4; ++i)
            order.append(i);
        plan.data = FcsFixture::IntegerData(rows, bits, order);
    } else {
        QList<QList<float>> rows;
        for (qint64 e = 0; e < events; ++e) {
            QList<float> row;
            for (int p = 0; p < bits.size(); ++p)
                row.append(float(e) * 1.5f + float(p));
            rows.append(row);
        }
        plan.data = FcsFixture::FloatData(rows, true);
    }
    return plan;
}

QByteArray FileBytes(const QList<FcsDataSetPlan>& plans)
{
    const QString path = zvfuzz::TempFolder() + QStringLiteral("seed.fcs");
    if (!FcsFixture::WriteFile(path, plans))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteSeeds(const QString& folder)
{
    FcsDataSetPlan integers = ListPlan("FCS3.0", "I", {16, 16, 10}, 20);
    FcsDataSetPlan floats = ListPlan("FCS3.1", "F", {32, 32}, 12);
    FcsDataSetPlan old = ListPlan("FCS2.0", "I", {8, 16}, 9);
    FcsDataSetPlan withSegments = ListPlan("FCS3.1", "I", {16, 16}, 5);
    withSegments.analysisKeywords = {{"GATE", "R1"}, {"COUNT", "5"}};
    withSegments.otherSegments = {FcsFixture::PatternBytes(40)};
    FcsDataSetPlan latest = ListPlan("FCS4.0", "F", {32, 32}, 6);
    zvfuzz::WriteSeed(folder, "list-integers.fcs", FileBytes({integers}));
    zvfuzz::WriteSeed(folder, "list-floats.fcs", FileBytes({floats}));
    zvfuzz::WriteSeed(folder, "fcs2.fcs", FileBytes({old}));
    zvfuzz::WriteSeed(folder, "segments.fcs", FileBytes({withSegments}));
    zvfuzz::WriteSeed(folder, "fcs4.fcs", FileBytes({latest}));
    zvfuzz::WriteSeed(folder, "chain.fcs", FileBytes({integers, floats, withSegments}));
}

// Reads every event of the list-mode DATA in one kind of buffer.
void ReadEvents(CFCSListData* list, bool floats)
{
    if (!(floats ? list->ResetFloatRead(CFCSData::kFileDevice) : list->ResetUIntRead(CFCSData::kFileDevice)))
        return;
    while (floats ? list->ReadNextFloatBuffer() : list->ReadNextUIntBuffer()) {
    }
}

void ReadEverything(CFCSDataSet* dataSet)
{
    try {
        dataSet->GetAnalysisKeywords();
    } catch (int) {
    }
    try {
        if (CFCSData* data = dataSet->GetData()) {
            if (auto* list = dynamic_cast<CFCSListData*>(data)) {
                ReadEvents(list, false);
                ReadEvents(list, true);
            } else {
                data->LoadData();
            }
        }
    } catch (int) {
    }
    if (CSmartObject* others = dataSet->GetOtherSegments()) {
        for (int i = 0; i < others->GetChildCount(); ++i) {
            auto* segment = dynamic_cast<CFCSOtherSegment*>(others->GetChildAt(i));
            if (!segment)
                continue;
            QByteArray copied;
            QBuffer buffer(&copied);
            buffer.open(QIODevice::ReadWrite);
            quint16 crc = 0;
            try {
                segment->Write(&buffer, 0, &crc);
            } catch (int) {
            }
        }
    }
}

// The file manager under a root, made once for the run as the application makes it once for a
// session, and what it holds with no file open.
struct Session
{
    Session()
    {
        manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
        root.AddChild(manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowNothing,
                                                CPropertyManager::kSilent);
        zvfuzz::KeepTopLevelWidgets();
        start = Census();
    }
    zvfuzz::TreeCensus Census() const
    {
        return zvfuzz::TreeCensus::Take(&root, {manager->GetFCSInformation()}, [this](zvfuzz::TreeCensus& census) {
            census.Add("children of the file manager", manager->GetChildCount());
            census.Add("data sets", manager->GetAllDataSets() ? manager->GetAllDataSets()->GetDataSetCount() : -1);
        });
    }

    zvfuzz::QuietRoot root;
    CFCSFileManager* manager = nullptr;
    zvfuzz::TreeCensus start;
};

Session& TheSession()
{
    static Session* session = new Session;
    return *session;
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

// Each input is opened and closed again by the one file manager, as a user opens one file after
// another; the manager must then hold what it held before the first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session& session = TheSession();
    {
        const zvfuzz::InputScope input;
        const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.fcs"), zvfuzz::InputBytes(data, size));
        CFCSFileManager* manager = session.manager;
        if (manager->OpenFile(path)) {
            CAllFCSDataSets* dataSets = manager->GetAllDataSets();
            for (qint32 i = 0; i < dataSets->GetDataSetCount(); ++i) {
                if (CFCSDataSet* dataSet = dataSets->GetDataSet(i); dataSet && dataSet->IsRead())
                    ReadEverything(dataSet);
            }
        }
        manager->CloseFile();
    }
    session.start.ExpectSame(session.Census(), "the closed file left the file manager other than it was:");
    return 0;
}
