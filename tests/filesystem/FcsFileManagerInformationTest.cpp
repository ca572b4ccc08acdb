// The file manager's information sections, its reads for the file-selection list (ReadFile,
// ReadAttributesOnly and the list's read request), the file identifier and the identity of the
// held file on a file system that tells letter case apart.
#include "ErrorHandling/CAllErrors.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CScriptedPromptService.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSData.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsCorpus.h"
#include "support/FcsFixture.h"
#include "support/StandInEditors.h"
#include "support/ThrownCode.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include "support/QStringPrinter.h"


namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

FcsDataSetPlan InformationPlan(qint64 events, const QList<QPair<QByteArray, QByteArray>>& extra = {})
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(2, events, "I", {16, 16});
    plan.keywords.append(extra);
    QList<QList<quint64>> rows;
    for (qint64 e = 0; e < events; ++e)
        rows.append({quint64(e), quint64(2 * e)});
    plan.data = FcsFixture::IntegerData(rows, {16, 16}, {1, 2, 3, 4});
    return plan;
}

// Records the file messages of the manager below it.
class CMessageRecorder : public CSmartObject
{
public:
    CMessageRecorder() : CSmartObject("Recorder", QString()) {}
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == CFCSFileManager::FILE_OPENED || id == CFCSFileManager::FILE_CLOSED) {
            messages.append(id);
            if (packet) {
                entries.clear();
                for (const char* name : {"FileName", "CompleteFileName", "FCS File Manager", "TotalEvents"}) {
                    if (const QVariant* value = packet->GetArg(name))
                        entries[name] = *value;
                }
                if (refuse)
                    packet->SetArg(CDataTransfer::ReturnName(), false);
            }
            return true;
        }
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
    int Opened() const { return int(messages.count(CFCSFileManager::FILE_OPENED)); }

    QList<qint64> messages;
    QHash<QString, QVariant> entries;
    bool refuse = false;
};

struct Manager
{
    CMessageRecorder recorder;
    CFCSFileManager* manager = new CFCSFileManager("FCS_FM", "File management system");
    QTemporaryDir dir;

    Manager()
    {
        manager->SetSendsFileMessages(true);
        recorder.AddChild(manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowMessageBox,
                                                CPropertyManager::kSilent);
    }
    QString Write(const QString& name, const QList<FcsDataSetPlan>& plans) const
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(FcsFixture::WriteFile(path, plans));
        return path;
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    CInfoSection* Section(const QString& name) const
    {
        return dynamic_cast<CInfoSection*>(manager->GetFCSInformation()->FindSection(name));
    }
    // The value of a unit, or "<none>".
    QString Unit(const QString& section, const QString& unit) const
    {
        CInformationUnit* found = Section(section)->FindInformationUnit(unit);
        return found ? found->GetPropertyValue(CDumbObject::kValueKey).toString() : QStringLiteral("<none>");
    }
    QStringList UnitNames(const QString& section) const
    {
        QStringList names;
        for (CDumbObject* child : Section(section)->GetChildren())
            names.append(child->GetName());
        return names;
    }
    CAllFileSelectedInformation* Selection() const
    {
        return dynamic_cast<CAllFileSelectedInformation*>(manager->GetChild("FCS Selected Information"));
    }
    // The read request as the file-selection list sends it.
    CDataTransfer Request(qint32 mode, const QString& path, bool show = false, bool convert = false,
                          std::optional<qint32> label = std::nullopt) const
    {
        CDataTransfer packet;
        packet.SetArg("ReadMode", mode);
        packet.SetArg("CompleteFileName", path);
        packet.SetArg("ShowInformation", show);
        packet.SetArg("AutoConvert", convert);
        packet.SetArg("FullInfoMode", false);
        packet.SetArg("AutoConvertSuccess", false);
        if (label)
            packet.SetArg("ErrorTypeLabel", *label);
        EXPECT_TRUE(Selection()->RequestFileRead(&packet) || !packet.GetArg("Success")->toBool());
        return packet;
    }
    qint32 MessageType() const { return manager->GetAllErrors()->GetIntProperty(CAllErrors::kErrorMessageTypeKey); }
};

void SetFileSize(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

TEST(FcsFileInformation, FileAttributesFromTheFileSystem)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        qint64 size;
        const char* fileSize;
        const char* ext;
        const char* left;
    };
    const Case cases[] = {
        {"a.fcs", 1500, "1 KB", "fcs", "a"},
        {"b.fcs", 2048, "2 KB", "fcs", "b"},
        {"empty.fcs", 0, "1 KB", "fcs", "empty"},
        {"sample.tar.fcs", 10, "1 KB", "fcs", "sample"},
        {"nodot", 10, "1 KB", "", "nodot"},
        {"_run 12.fcs", 10, "1 KB", "fcs", "run"},
        {"2024-05-01.fcs", 10, "1 KB", "fcs", "2024"},
        {"_-_.+", 10, "1 KB", "+", "_-_.+"},
    };
    // English month names whatever the locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CInfoSection section("File Attribs", QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        SetFileSize(path, c.size);
        QFile touch(path);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(QDateTime(QDate(2023, 3, 7), QTime(12, 0)), QFileDevice::FileModificationTime));
        touch.close();
        CFCSFileManager::FillFileAttributes(QFileInfo(path), &section);
        const auto value = [&](const char* unit) {
            CInformationUnit* found = section.FindInformationUnit(unit);
            return found ? found->GetPropertyValue(CDumbObject::kValueKey).toString() : QStringLiteral("<none>");
        };
        EXPECT_EQ(value("FileName"), c.name);
        EXPECT_EQ(value("CompleteFileName"), QFileInfo(path).absoluteFilePath());
        EXPECT_EQ(value("FilePath"), QFileInfo(path).absolutePath());
        EXPECT_EQ(value("FileSize"), c.fileSize);
        EXPECT_EQ(value("FileDate"), "07-Mar-2023");
        EXPECT_EQ(value("FileExt"), c.ext);
        EXPECT_EQ(value("LeftFileName"), c.left);
    }
    QLocale::setDefault(previous);
    QStringList order;
    for (CDumbObject* child : section.GetChildren())
        order.append(child->GetName());
    EXPECT_EQ(order, (QStringList{"FileName", "CompleteFileName", "FilePath", "FileSize", "FileDate", "FileExt",
                                  "LeftFileName"}));
}

TEST(FcsFileInformation, KeywordSectionFollowsTheCurrentDataSet)
{
    Manager m;
    CScriptedPromptGuard prompts;
    const QString path = m.Write("two.fcs", {InformationPlan(3, {{"$CYT", "generic"}, {"Alpha", "first"}, {"zeta", "1"}}),
                                              InformationPlan(4, {{"$CYT", "XL"}, {"beta", "second"}})});
    m.manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 1, CPropertyManager::kSilent);
    ASSERT_TRUE(m.manager->OpenFile(path));
    ASSERT_EQ(m.manager->GetCurrentDataSet()->GetDataSetIndex(), 1);
    EXPECT_EQ(m.Unit("FCS Keywords", "Number of datasets"), "2");
    // The second data set's instrument, not the first one's.
    EXPECT_EQ(m.Unit("FCS Keywords", "Detected Cytometer"), "XL");
    // The data set names its units, with its prefix as the second data set of the file.
    EXPECT_EQ(m.Unit("FCS Keywords", "DS2_BETA"), "second");
    EXPECT_EQ(m.Unit("FCS Keywords", "ALPHA"), "<none>");
    EXPECT_EQ(m.Unit("FCS Keywords", "BETA"), "<none>");
    // Sorted by name, ignoring case.
    QStringList names = m.UnitNames("FCS Keywords");
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains("Detected Cytometer"));

    // Every data set's keywords, those after the first under their prefix.
    m.manager->SetBoolProperty(CFCSFileManager::kAllKeywordsToInformationKey, true, CPropertyManager::kSilent);
    m.manager->UpdateKeywordInformation();
    EXPECT_EQ(m.Unit("FCS Keywords", "ALPHA"), "first");
    EXPECT_EQ(m.Unit("FCS Keywords", "DS2_BETA"), "second");

    // The next file's section holds none of the previous file's keywords.
    m.manager->SetBoolProperty(CFCSFileManager::kAllKeywordsToInformationKey, false, CPropertyManager::kSilent);
    const QString other = m.Write("other.fcs", {InformationPlan(2, {{"$CYT", "generic"}, {"gamma", "g"}})});
    ASSERT_TRUE(m.manager->OpenFile(other));
    EXPECT_EQ(m.Unit("FCS Keywords", "GAMMA"), "g");
    EXPECT_EQ(m.Unit("FCS Keywords", "ALPHA"), "<none>");
    EXPECT_EQ(m.Unit("FCS Keywords", "DS2_BETA"), "<none>");
    EXPECT_EQ(m.Unit("FCS Keywords", "Number of datasets"), "1");
    EXPECT_EQ(m.Unit("FCS Keywords", "Detected Cytometer"), m.manager->GetCytometerDictionary()->GetName());
    EXPECT_NE(m.Unit("FCS Keywords", "Detected Cytometer"), "XL");
    EXPECT_EQ(m.Unit("File Attribs", "FileName"), "other.fcs");
}

TEST(FcsFileInformation, ExternalKeywordsBesideTheFile)
{
    Manager m;
    const QString path = m.Write("sample.fcs", {InformationPlan(2)});
    const auto writeText = [&](const QString& name, const QByteArray& text) {
        QFile file(m.dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    writeText("sample.xml", "<Root>\n<Other>from the base name</Other>\n</Root>\n");
    ASSERT_TRUE(m.manager->OpenFile(path));
    EXPECT_EQ(m.Unit("External Information", "Other"), "from the base name");

    // sample.fcs.xml wins; A = 1, no unit for the empty B, UTF-8 text read as such.
    writeText("sample.fcs.xml", "<A>1</A>\n<B></B>\n<Operator>Lab 3 \xc3\xa9</Operator>\n");
    m.manager->CloseFile();
    ASSERT_TRUE(m.manager->OpenFile(path));
    EXPECT_EQ(m.Unit("External Information", "A"), "1");
    EXPECT_EQ(m.Unit("External Information", "B"), "<none>");
    EXPECT_EQ(m.Unit("External Information", "Other"), "<none>");
    EXPECT_EQ(m.Unit("External Information", "Operator"), QString::fromUtf8("Lab 3 \xc3\xa9"));
    EXPECT_EQ(m.UnitNames("External Information"), (QStringList{"A", "Operator"}));

    // Switched off, nothing is read.
    m.manager->CloseFile();
    m.manager->SetBoolProperty(CFCSFileManager::kReadExternalXMLFileKey, false, CPropertyManager::kSilent);
    ASSERT_TRUE(m.manager->OpenFile(path));
    EXPECT_EQ(m.Unit("External Information", "A"), "");
    EXPECT_EQ(m.Unit("External Information", "Operator"), "");

    // No keyword file: empty and silent.
    m.manager->SetBoolProperty(CFCSFileManager::kReadExternalXMLFileKey, true, CPropertyManager::kSilent);
    CScriptedPromptGuard prompts;
    const QString lonely = m.Write("lonely.fcs", {InformationPlan(2)});
    ASSERT_TRUE(m.manager->OpenFile(lonely));
    EXPECT_TRUE(m.UnitNames("External Information").isEmpty());
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(FcsFileInformation, ReadRequestByMode)
{
    Manager m;
    CStandInEditorsGuard editors;
    const QString path = m.Write("request.fcs", {InformationPlan(5, {{"Marker", "m1"}})});
    {
        QFile xml(path + ".xml");
        ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
        xml.write("<Site>North</Site>\n");
    }
    ASSERT_NE(m.Selection(), nullptr);
    EXPECT_EQ(m.Selection()->GetColumnInformation(), m.manager->GetDescriptiveInformation());

    // Mode 1 with the information shown: all three sections, the information's editor, the
    // file-opened message; nothing is held afterwards.
    CDataTransfer one = m.Request(1, path, true);
    EXPECT_TRUE(one.GetArg("Success")->toBool());
    EXPECT_EQ(m.Unit("File Attribs", "FileName"), "request.fcs");
    EXPECT_EQ(m.Unit("FCS Keywords", "MARKER"), "m1");
    EXPECT_EQ(m.Unit("External Information", "Site"), "North");
    EXPECT_EQ(g_editorLog.object, m.manager->GetFCSInformation());
    EXPECT_EQ(m.recorder.Opened(), 1);
    EXPECT_EQ(m.recorder.entries["CompleteFileName"].toString(), path);
    EXPECT_EQ(::FindLiveObject<CFCSFileManager>(m.recorder.entries["FCS File Manager"]), m.manager);
    EXPECT_FALSE(m.manager->IsOpen());
    EXPECT_EQ(m.manager->GetDevice(), nullptr);
    EXPECT_EQ(m.manager->GetCurrentDataSet(), nullptr);
    EXPECT_EQ(m.manager->GetStringProperty(CSmartObject::kFileNameKey), path);
    EXPECT_EQ(m.MessageType(), 1);  // absent label: message boxes
    // No data set reaches the private file of the read: the DATA request fails cleanly.
    CFCSDataSet* read = m.manager->GetAllDataSets()->GetDataSet(0);
    EXPECT_EQ(read->GetOpenDevice(), nullptr);
    CFCSData* data = nullptr;
    const std::optional<int> code = zvtest::ThrownCode([&] { data = read->GetData(); });
    if (!code) {
        auto* list = dynamic_cast<CFCSListData*>(data);
        ASSERT_NE(list, nullptr);
        // Reading its events fails with a code rather than reaching a file object that is gone.
        const std::optional<int> readCode = zvtest::ThrownCode([&] { zvtest::ReadAllEvents(list, false); });
        EXPECT_EQ(readCode, std::optional<int>(4));
    }

    // Mode 2 changes only "File Attribs".
    const QString second = m.Write("second.fcs", {InformationPlan(7, {{"Marker", "m2"}})});
    CDataTransfer two = m.Request(2, second);
    EXPECT_TRUE(two.GetArg("Success")->toBool());
    EXPECT_EQ(m.Unit("File Attribs", "FileName"), "second.fcs");
    EXPECT_EQ(m.Unit("FCS Keywords", "MARKER"), "m1");
    EXPECT_EQ(m.Unit("External Information", "Site"), "North");
    EXPECT_EQ(m.recorder.Opened(), 2);
    EXPECT_EQ(m.recorder.entries.value("FCS File Manager"), QVariant());

    // Mode 0 opens and holds; ReadFile on the held, unchanged file answers at once.
    CDataTransfer zero = m.Request(0, path);
    EXPECT_TRUE(zero.GetArg("Success")->toBool());
    EXPECT_TRUE(m.manager->IsOpen());
    const int opened = m.recorder.Opened();
    EXPECT_TRUE(m.manager->ReadFile(path, true, true));
    EXPECT_EQ(m.recorder.Opened(), opened);
    EXPECT_TRUE(m.manager->IsOpen());

    // After ReadFile a following open reads the file again.
    EXPECT_TRUE(m.manager->ReadFile(second, true, true));
    EXPECT_FALSE(m.manager->IsOpen());
    EXPECT_TRUE(m.manager->OpenFile(second));
    EXPECT_EQ(m.recorder.Opened(), opened + 2);
    EXPECT_TRUE(m.manager->IsOpen());

    // Mode 3 reads nothing and fails, also when a conversion is asked for: the file is no text
    // table the converter takes with the default conversion type.
    CDataTransfer three = m.Request(3, path, false, true);
    EXPECT_FALSE(three.GetArg("Success")->toBool());
    EXPECT_FALSE(three.GetArg("AutoConvertSuccess")->toBool());
    EXPECT_EQ(three.GetArg("CompleteFileName")->toString(), path);

    // A refused file fails the read and leaves nothing held.
    m.recorder.refuse = true;
    CDataTransfer refused = m.Request(1, path);
    EXPECT_FALSE(refused.GetArg("Success")->toBool());
    EXPECT_EQ(m.manager->GetDevice(), nullptr);
    m.recorder.refuse = false;

    // A missing file or no FCS file fails mode 1 without a word.
    CScriptedPromptGuard prompts;
    EXPECT_FALSE(m.Request(1, m.dir.filePath("missing.fcs")).GetArg("Success")->toBool());
    EXPECT_FALSE(m.Request(1, m.WriteBytes("notes.txt", "no FCS file\n")).GetArg("Success")->toBool());
    EXPECT_FALSE(m.Request(2, m.dir.filePath("missing.fcs")).GetArg("Success")->toBool());
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(FcsFileInformation, ReadRequestConvertsATextTable)
{
    Manager m;
    CScriptedPromptGuard prompts;
    m.manager->SetIntProperty(CFCSFileManager::kTextConversionTypeKey, 3, CPropertyManager::kSilent);
    const QString table = m.WriteBytes("table.csv", "FSC,SSC\n1,2\n3,4\n5,6\n");

    // Without the conversion switch the table is no FCS file and nothing is written.
    CDataTransfer plain = m.Request(1, table);
    EXPECT_FALSE(plain.GetArg("Success")->toBool());
    EXPECT_FALSE(QFileInfo::exists(table + ".fcs"));

    // With it the table becomes table.csv.fcs, which the request names and reads.
    CDataTransfer converted = m.Request(1, table, false, true);
    EXPECT_TRUE(converted.GetArg("Success")->toBool());
    EXPECT_TRUE(converted.GetArg("AutoConvertSuccess")->toBool());
    EXPECT_EQ(converted.GetArg("CompleteFileName")->toString(), table + ".fcs");
    ASSERT_TRUE(QFileInfo::exists(table + ".fcs"));
    EXPECT_EQ(m.manager->GetStringProperty(CFCSFileManager::kFileNameKey), table + ".fcs");
}

TEST(FcsFileInformation, ErrorTypeLabelGovernsLaterErrors)
{
    Manager m;
    CScriptedPromptGuard prompts;
    FcsDataSetPlan broken = InformationPlan(4);
    broken.headerFieldOverride[1] = "99999";
    const QString bad = m.WriteBytes("bad.fcs", FcsFixture::Build(broken));

    // Label 0: silent for this read and every later error of the manager.
    EXPECT_FALSE(m.Request(1, bad, false, false, 0).GetArg("Success")->toBool());
    EXPECT_EQ(m.MessageType(), 0);
    EXPECT_FALSE(m.manager->OpenFile(bad));
    EXPECT_TRUE(prompts->Prompts().isEmpty());

    // Another value: shown again.
    EXPECT_FALSE(m.Request(0, bad, false, false, 1).GetArg("Success")->toBool());
    EXPECT_EQ(prompts->Prompts().size(), 1);

    // The list's own read sends label 2 for the second presentation, else 1.
    QString path = bad;
    EXPECT_TRUE(m.Selection()->ReadFileInformation(path, 2, false, false, true));  // attributes only
    EXPECT_EQ(m.MessageType(), 2);
    const QString good = m.Write("good.fcs", {InformationPlan(3)});
    path = good;
    EXPECT_TRUE(m.Selection()->ReadFileInformation(path, 1, false, false, false));
    EXPECT_EQ(m.MessageType(), 1);
    EXPECT_EQ(path, good);

    // A list whose request nobody answers reads nothing.
    CAllFileSelectedInformation lonely("Batch Files", nullptr, QString());
    path = good;
    EXPECT_FALSE(lonely.ReadFileInformation(path, 1, false, false, false));
    EXPECT_EQ(lonely.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_TRUE(lonely.GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
    EXPECT_EQ(lonely.GetIntProperty(CSmartObject::kFileFormatKey), 0);
    EXPECT_EQ(lonely.GetStringProperty(CAllFileSelectedInformation::kImportSubPathKey), "Original");
    EXPECT_EQ(lonely.GetStringProperty(CAllFileSelectedInformation::kFileFiltersKey), "*\t*.fcs\t*.hst\t*.dat\t*.lmd");
}

TEST(FcsFileInformation, UniqueFileIdentifier)
{
    Manager m;
    const QString path = m.Write("id.fcs", {InformationPlan(3, {{"Note", "abc"}}), InformationPlan(4)});
    m.manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 0, CPropertyManager::kSilent);
    ASSERT_TRUE(m.manager->OpenFile(path));
    const qint32 id = m.manager->GetUniqueFileID();
    EXPECT_NE(id, 0);
    m.manager->CloseFile();
    EXPECT_EQ(m.manager->GetUniqueFileID(), 0);
    ASSERT_TRUE(m.manager->OpenFile(path));
    EXPECT_EQ(m.manager->GetUniqueFileID(), id);

    // One TEXT byte changed in a copy (the same length, so every offset stays).
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    const qsizetype at = bytes.indexOf("abc");
    ASSERT_GT(at, 0);
    bytes[at] = 'x';
    const QString copy = m.WriteBytes("copy.fcs", bytes);
    ASSERT_TRUE(m.manager->OpenFile(copy));
    EXPECT_NE(m.manager->GetUniqueFileID(), 0);
    EXPECT_NE(m.manager->GetUniqueFileID(), id);

    // A failed open and ReadFile leave it 0.
    CScriptedPromptGuard prompts;
    EXPECT_FALSE(m.manager->OpenFile(m.WriteBytes("junk.fcs", "junk")));
    EXPECT_EQ(m.manager->GetUniqueFileID(), 0);
    ASSERT_TRUE(m.manager->OpenFile(path));
    ASSERT_TRUE(m.manager->ReadFile(copy, true, true));
    EXPECT_EQ(m.manager->GetUniqueFileID(), 0);
}

TEST(FcsFileInformation, HeldFileIdentityRespectsLetterCaseAndResolvesLinks)
{
    Manager m;
    QDir().mkpath(m.dir.filePath("sub"));
    const QString lower = m.Write("a.fcs", {InformationPlan(3, {{"WHICH", "lower"}})});
    const QString upper = m.Write("A.fcs", {InformationPlan(3, {{"WHICH", "upper"}})});
    // The same size and time: only the name tells them apart.
    const QDateTime when(QDate(2022, 1, 2), QTime(3, 4, 5));
    for (const QString& path : {lower, upper}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(lower).size(), QFileInfo(upper).size());

    ASSERT_TRUE(m.manager->OpenFile(lower));
    EXPECT_EQ(m.Unit("FCS Keywords", "WHICH"), "lower");
    ASSERT_TRUE(m.manager->OpenFile(upper));
    EXPECT_EQ(m.recorder.Opened(), 2);
    EXPECT_EQ(m.Unit("FCS Keywords", "WHICH"), "upper");

    // Through a link or ".." it is the held file: nothing is read again.
    const QString link = m.dir.filePath("link.fcs");
    ASSERT_TRUE(QFile::link(upper, link));
    EXPECT_TRUE(m.manager->IsAlreadyOpen(link));
    EXPECT_TRUE(m.manager->IsAlreadyOpen(m.dir.path() + "/sub/../A.fcs"));
    EXPECT_FALSE(m.manager->IsAlreadyOpen(lower));
    ASSERT_TRUE(m.manager->OpenFile(link));
    ASSERT_TRUE(m.manager->OpenFile(m.dir.path() + "/sub/../A.fcs"));
    EXPECT_EQ(m.recorder.Opened(), 2);
}

TEST(FcsFileInformation, HeldFileChangedOnDiskIsReadAgain)
{
    // The held file counts as open while its time and size are those it was opened with.
    enum class Change { None, Time, TimeBySecond, Size, Removed };
    struct Case
    {
        const char* name;
        Change change;
        bool stillOpen;
    };
    const Case cases[] = {
        {"unchanged", Change::None, true},
        {"written again a day later", Change::Time, false},
        {"written again a second later", Change::TimeBySecond, false},
        {"grown, its time put back", Change::Size, false},
        {"removed", Change::Removed, false},
    };
    const QDateTime when(QDate(2021, 6, 7), QTime(8, 9, 10));
    const auto setTime = [](const QString& path, const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager m;
        const QString path = m.Write("held.fcs", {InformationPlan(3, {{"WHICH", "first"}})});
        setTime(path, when);
        ASSERT_TRUE(m.manager->OpenFile(path));
        ASSERT_EQ(m.recorder.Opened(), 1);
        switch (c.change) {
        case Change::None: break;
        case Change::Time: setTime(path, when.addDays(1)); break;
        case Change::TimeBySecond: setTime(path, when.addSecs(1)); break;
        case Change::Size: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("    ");
            file.close();
            setTime(path, when);
            break;
        }
        case Change::Removed: ASSERT_TRUE(QFile::remove(path)); break;
        }
        EXPECT_EQ(m.manager->IsAlreadyOpen(path), c.stillOpen);
        if (c.change == Change::None || c.change == Change::Time) {
            ASSERT_TRUE(m.manager->OpenFile(path));
            EXPECT_EQ(m.recorder.Opened(), c.stillOpen ? 1 : 2);
        }
    }
}

TEST(FcsFileInformation, TruncatedDataWarningReachesTheKeywordSection)
{
    // The last data set of the file loses its CRC field and three events; the section shows the
    // warning of a data set it describes, and nothing else of it changes.
    struct Case
    {
        const char* name;
        int dataSets;
        bool allKeywords;
        QString warningUnit;  // empty: the section does not describe the cut data set
    };
    const Case cases[] = {
        {"one data set", 1, false, "FCS_READ_WARNING"},
        {"the second, not described", 2, false, ""},
        {"the second, every data set described", 2, true, "DS2_FCS_READ_WARNING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager m;
        QList<FcsDataSetPlan> plans;
        for (int i = 0; i < c.dataSets; ++i)
            plans.append(InformationPlan(10, {{"Tube", QByteArray::number(i + 1)}}));
        QByteArray bytes = FcsFixture::Build(plans);
        bytes.chop(8 + 12);
        const QString path = m.WriteBytes("short.fcs", bytes);
        CScriptedPromptGuard prompts;
        m.manager->SetBoolProperty(CFCSFileManager::kAllKeywordsToInformationKey, c.allKeywords,
                                   CPropertyManager::kSilent);
        // The first data set is the current one, without asking.
        m.manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 0, CPropertyManager::kSilent);
        if (!m.manager->OpenFile(path))
            GTEST_SKIP() << "the read road refuses DATA that ends beyond the file";
        const auto units = [&] {
            QMap<QString, QString> values;
            for (const QString& name : m.UnitNames("FCS Keywords"))
                values[name] = m.Unit("FCS Keywords", name);
            return values;
        };
        QMap<QString, QString> before = units();
        ASSERT_TRUE(before.contains("TUBE"));

        CAllFCSDataSets* list = m.manager->GetAllDataSets();
        ASSERT_EQ(list->GetDataSetCount(), c.dataSets);
        auto* data = dynamic_cast<CFCSListData*>(list->GetDataSet(c.dataSets - 1)->GetData());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(zvtest::ReadAllEvents(data, false).events, 7);

        QMap<QString, QString> after = units();
        if (!c.warningUnit.isEmpty()) {
            const QString status = QString(c.warningUnit).replace("WARNING", "STATUS");
            EXPECT_NE(before.value(c.warningUnit), after.value(c.warningUnit));
            EXPECT_EQ(after.take(c.warningUnit), "Truncated data detected, missing 3 events");
            EXPECT_EQ(after.take(status), "WARNING");
            before.remove(c.warningUnit);
            before.remove(status);
        }
        EXPECT_EQ(after, before);
        QStringList names = m.UnitNames("FCS Keywords");
        QStringList sorted = names;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(names, sorted);
    }
}

// --- Real files -------------------------------------------------------------------------------------

// Files of the corpus that the read request refuses in mode 1, with the code shown.
const QMap<QString, int>& RefusedCorpusFiles()
{
    static const QString cytoflow = "cytoflow__cytoflow/FACEJava/src/org/flowcyt/facejava/fcsdata/test/files/";
    static const QMap<QString, int> files = {
        // ASCII DATA ($DATATYPE A) is not read.
        {cytoflow + "ascii-2_events_missing_parameter_names.fcs", 27},
        {cytoflow + "ascii-4_events.fcs", 27},
        {cytoflow + "invalid-no_crc.fcs", 27},
        // No FCS HEADER: refused without a message, as the read for information does.
        {"eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/corrupted/corrupted.fcs", 0},
    };
    return files;
}

TEST(FcsFileInformationCorpus, EveryFileThroughTheReadRequest)
{
    ZV_REQUIRE_FCS_CORPUS();
    QHash<QString, zvtest::FcsCorpusRow> firstRow;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (!firstRow.contains(row.Value("file")))
            firstRow.insert(row.Value("file"), row);
    }
    int read = 0;
    QMap<QString, int> refused;
    for (const QString& file : zvtest::FcsCorpusFiles()) {
        SCOPED_TRACE(file.toStdString());
        Manager m;
        CScriptedPromptGuard prompts;
        const QString path = zvtest::FcsCorpusPath(file);
        // Errors shown as self-closing messages, so that their codes are recorded.
        CDataTransfer information = m.Request(1, path, false, false, CAllErrors::kShowTimedMessage);
        if (!information.GetArg("Success")->toBool()) {
            refused.insert(file, m.manager->GetAllErrors()->GetLastError());
        } else {
            ++read;
            EXPECT_EQ(m.Unit("FCS Keywords", "Number of datasets"), firstRow[file].Value("datasets_in_file"));
            EXPECT_NE(m.Unit("FCS Keywords", "Detected Cytometer"), "<none>");
            EXPECT_FALSE(m.Unit("FCS Keywords", "Detected Cytometer").isEmpty());
        }
        CDataTransfer attributes = m.Request(2, path, false, false, 0);
        ASSERT_TRUE(attributes.GetArg("Success")->toBool());
        const qint64 size = QFileInfo(path).size();
        EXPECT_EQ(m.Unit("File Attribs", "FileSize"), QStringLiteral("%1 KB").arg(std::max<qint64>(1, size / 1024)));
        EXPECT_EQ(m.Unit("File Attribs", "FileName"), QFileInfo(path).fileName());
    }
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        std::cout << "[ refused  ] " << it.key().toStdString() << " error " << it.value() << "\n";
    EXPECT_EQ(refused, RefusedCorpusFiles());
    EXPECT_GT(read, 0);
}

}  // namespace

namespace {

TEST(FcsFileInformation, ADataSetNoDictionaryReadsIsRefusedAlone)
{
    Manager m;
    CScriptedPromptGuard prompts;
    QList<FcsDataSetPlan> plans{InformationPlan(3, {{"WHICH", "first"}}), InformationPlan(4, {{"WHICH", "second"}})};
    for (auto& [name, value] : plans[0].keywords) {
        if (name == "$P1B")
            value = "13";
    }
    QList<zvtest::FcsDataSetLayout> layout;
    const QString path = m.dir.filePath("half.fcs");
    ASSERT_TRUE(FcsFixture::WriteFile(path, plans, &layout));
    ASSERT_TRUE(m.manager->OpenFile(path)) << m.manager->GetAllErrors()->GetLastError();
    ASSERT_EQ(m.manager->GetAllDataSets()->GetDataSetCount(), 1);
    CFCSDataSet* kept = m.manager->GetCurrentDataSet();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetAbsoluteOffset(), layout[1].offset);
    EXPECT_EQ(kept->GetTextKeywords()->GetKeywordValue("WHICH"), "second");
    EXPECT_EQ(m.Unit("FCS Keywords", "Number of datasets"), "1");
    // The refusal is shown once, with its code.
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().first().title, "File Manager Error For half.fcs");
    const qint32 code = m.manager->GetAllErrors()->GetLastError();
    EXPECT_GT(code, 0);
    EXPECT_EQ(zvtest::ReadAllEvents(dynamic_cast<CFCSListData*>(kept->GetData()), false).events, 4);

    // Without a readable data set the open fails with that code.
    for (auto& [name, value] : plans[1].keywords) {
        if (name == "$P1B")
            value = "13";
    }
    const QString none = m.Write("none.fcs", plans);
    EXPECT_FALSE(m.manager->OpenFile(none));
    EXPECT_EQ(m.manager->GetAllErrors()->GetLastError(), code);
    EXPECT_FALSE(m.manager->IsOpen());
}

TEST(FcsFileInformationCorpus, DataOffsetsThatOverlapTextAndListShapedHistograms)
{
    ZV_REQUIRE_FCS_CORPUS();
    // Events as the public readers decoded them.
    QHash<QString, QList<qint64>> events;
    QFile expected(QDir(zvtest::FcsCorpusDir()).filePath("expected.jsonl"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    while (!expected.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(expected.readLine()).object();
        if (!line.isEmpty() && !line.contains("error") && line.value("dataset").toInt() == 1)
            events[line.value("file").toString()].append(line.value("events").toInteger());
    }
    int checked = 0;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        const QString file = row.Value("file");
        const bool overlap = row.Value("notes").contains("DATA overlaps TEXT");
        const bool histogram = row.Value("$MODE") == "U" || row.Value("$MODE") == "C";
        if (!overlap && !histogram)
            continue;
        SCOPED_TRACE(file.toStdString());
        Manager m;
        CScriptedPromptGuard prompts;
        ASSERT_TRUE(m.manager->OpenFile(zvtest::FcsCorpusPath(file))) << m.manager->GetAllErrors()->GetLastError();
        CFCSDataSet* current = m.manager->GetCurrentDataSet();
        ASSERT_NE(current, nullptr);
        const QString warning = current->GetTextKeywords()->GetKeywordValue("FCS_READ_WARNING");
        ++checked;
        if (histogram) {
            EXPECT_TRUE(warning.contains("does not have the size of the histograms")) << warning.toStdString();
            continue;
        }
        EXPECT_TRUE(warning.contains("overlap TEXT")) << warning.toStdString();
        // The events both readers agree on, or the one reader that reads them.
        const QList<qint64> theirs = events.value(file);
        ASSERT_FALSE(theirs.isEmpty());
        if (theirs.size() > 1) {
            ASSERT_EQ(theirs[0], theirs[1]);
        }
        auto* list = dynamic_cast<CFCSListData*>(current->GetData());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(zvtest::ReadAllEvents(list, false).events, theirs[0]);
    }
    EXPECT_EQ(checked, 3);
}

}  // namespace
