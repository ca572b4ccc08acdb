// The export of the model's packet to FCS files (ExportModelData): the columns and values read
// back by our reader and by a plain decoding of the bytes, the keywords, the cell-type filter,
// the choice of the target, the failed write, and a real instrument file's keywords.

#include "StateModel/Document/ExportFixture.h"
#include "StateModel/Document/SynthesisFixture.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/FileSelectedInformation.h"
#include "ErrorHandling/CAllErrors.h"
#include "Information/CAllDescriptiveInformation.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "StateModel/Export/ZV_ExportKeyword.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FailingWrites.h"
#include "support/FcsCorpus.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using exporttest::ExportFixture;
using synthesistest::SynthesisFixture;
using Answer = CScriptedPromptService::Answer;

// An exported file opened in a file manager of its own.
struct Exported
{
    CSmartObject root{"Root", QString()};
    CFCSFileManager* manager = new CFCSFileManager("Check", "File management system");
    bool opened = false;

    explicit Exported(const QString& path)
    {
        root.AddChild(manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
        opened = manager->OpenFile(path);
    }
    CFCSDataSet* DataSet() const { return manager->GetAllDataSets()->GetDataSet(0); }
    QString Keyword(const QString& name) const { return DataSet()->GetTextKeywords()->GetKeywordValue(name); }
    bool Has(const QString& name) const { return DataSet()->GetTextKeywords()->FindKeyword(name) != nullptr; }
    QStringList Parameters(const char* letter) const
    {
        QStringList values;
        const qint32 count = Keyword(QStringLiteral("$PAR")).toInt();
        for (qint32 p = 1; p <= count; ++p)
            values << Keyword(QStringLiteral("$P%1%2").arg(p).arg(QLatin1String(letter)));
        return values;
    }
    zvtest::ReadPass Events() const
    {
        auto* data = dynamic_cast<CFCSListData*>(DataSet()->GetData());
        return data ? zvtest::ReadAllEvents(data, true, false, true) : zvtest::ReadPass();
    }
};

// The file decoded by hand from its bytes, as a plain reader of the standard would: the HEADER
// offsets (or $BEGINDATA/$ENDDATA when they are 0), the TEXT pairs split at the delimiter, the
// DATA as 32-bit floats in the byte order $BYTEORD names.
struct PlainDecoding
{
    QHash<QString, QString> keywords;
    std::vector<std::vector<float>> events;
    bool ok = false;

    explicit PlainDecoding(const QString& path)
    {
        const QByteArray bytes = zvtest::FileBytes(path);
        if (bytes.size() < 58 || !bytes.startsWith("FCS3."))
            return;
        const auto offset = [&](qsizetype at) { return bytes.mid(at, 8).trimmed().toLongLong(); };
        const qint64 textBegin = offset(10);
        const qint64 textEnd = offset(18);
        const QByteArray text = bytes.mid(textBegin, textEnd - textBegin + 1);
        const char delimiter = text.at(0);
        const QList<QByteArray> fields = text.mid(1).split(delimiter);
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            keywords.insert(QString::fromLatin1(fields[i]).toUpper(), QString::fromUtf8(fields[i + 1]));
        qint64 dataBegin = offset(26);
        qint64 dataEnd = offset(34);
        if (dataBegin == 0 && dataEnd == 0) {
            dataBegin = keywords.value(QStringLiteral("$BEGINDATA")).trimmed().toLongLong();
            dataEnd = keywords.value(QStringLiteral("$ENDDATA")).trimmed().toLongLong();
        }
        const qint32 parameters = keywords.value(QStringLiteral("$PAR")).toInt();
        const qint64 total = keywords.value(QStringLiteral("$TOT")).toLongLong();
        const bool little = keywords.value(QStringLiteral("$BYTEORD")) == QLatin1String("1,2,3,4");
        if (keywords.value(QStringLiteral("$DATATYPE")) != QLatin1String("F") || parameters <= 0 ||
            (dataEnd - dataBegin + 1) != total * parameters * 4 || dataEnd >= bytes.size())
            return;
        const char* data = bytes.constData() + dataBegin;
        for (qint64 e = 0; e < total; ++e) {
            std::vector<float> row(static_cast<size_t>(parameters));
            for (qint32 p = 0; p < parameters; ++p) {
                quint32 word = 0;
                std::memcpy(&word, data + (e * parameters + p) * 4, 4);
                word = little ? qFromLittleEndian(word) : qFromBigEndian(word);
                std::memcpy(&row[size_t(p)], &word, 4);
            }
            events.push_back(std::move(row));
        }
        ok = true;
    }
};


// --- The columns and the values -------------------------------------------------------------------------

TEST(ModelDataExport, TheFileHoldsTheMeasurementsThenTheClassificationColumns)
{
    ExportFixture x;
    const QString path = x.Target(QStringLiteral("round.fcs"));
    ASSERT_TRUE(x.ExportTo(path));
    EXPECT_FALSE(x.HasExportManager());

    Exported file(path);
    ASSERT_TRUE(file.opened);
    const QStringList names = {QStringLiteral("FL1"),
                               QStringLiteral("FL2"),
                               QStringLiteral("ZV State Index"),
                               QStringLiteral("ZV Actual State Index"),
                               QStringLiteral("ZV CellType IDs"),
                               QStringLiteral("ZV Stage IDs"),
                               QStringLiteral("ZV Cumulative Stage IDs"),
                               QStringLiteral("ZV Node IDs")};
    EXPECT_EQ(file.Parameters("N"), names);
    EXPECT_EQ(file.Parameters("S"), (QStringList{QStringLiteral("Exported"), QStringLiteral("Exported"),
                                                 QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                                                 QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
    // The measurements' ranges are their linear transforms' maxima; the state index has the
    // first cell type's resolution; the IDs run to the number of cell types ("Other Events",
    // A and B) plus one.
    const QString linear = QString::number(qint64(x.f.tree.database->FindParameter(QStringLiteral("FL1"))
                                                      ->GetNewLinearTransform()
                                                      ->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey)));
    const QString states = QString::number(
        x.f.document->GetAllCellTypes()->GetCellTypeAt(0)->GetIntProperty(CZV_CellType::kStateResolutionKey));
    EXPECT_EQ(file.Parameters("R"), (QStringList{linear, linear, states, states, QStringLiteral("4"),
                                                 QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")}));
    EXPECT_EQ(file.Keyword(QStringLiteral("$TOT")), QStringLiteral("10000"));
    EXPECT_EQ(file.Keyword(QStringLiteral("$DATATYPE")), QStringLiteral("F"));
    EXPECT_EQ(file.Keyword(QStringLiteral("IU_CellTypeFilter")), QStringLiteral("All Events"));

    // Every value as the packet holds it: compensated measurements, transformed classification.
    const zvtest::ReadPass events = file.Events();
    ASSERT_EQ(events.events, 10000);
    ASSERT_EQ(events.parameters, 8);
    CSmartListMode* buffer = x.Buffer();
    const std::vector<std::vector<float>> expected = {
        x.Values(buffer->GetCompensatedIndex(), 0),        x.Values(buffer->GetCompensatedIndex(), 1),
        x.Transformed(QStringLiteral("StateIndex")),       x.Transformed(QStringLiteral("Original StateIndex")),
        x.Transformed(QStringLiteral("CellType IDs")),     x.Transformed(QStringLiteral("Zone IDs")),
        x.Transformed(QStringLiteral("Cumulative Zone IDs")), x.Transformed(QStringLiteral("Node IDs"))};
    for (size_t c = 0; c < expected.size(); ++c) {
        ASSERT_EQ(expected[c].size(), 10000u) << c;
        for (size_t r = 0; r < expected[c].size(); ++r)
            ASSERT_EQ(float(events.rows[r][c]), expected[c][r]) << names[qsizetype(c)].toStdString() << " row " << r;
    }
    // Classification happened: the IDs are those of A and B.
    const std::vector<float> ids = x.CellTypeIds();
    EXPECT_GT(std::count(ids.begin(), ids.end(), float(x.a->GetID())), 5000);

    // A plain decoding of the bytes gives the same keywords and events.
    const PlainDecoding plain(path);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.keywords.value(QStringLiteral("$P5N")), QStringLiteral("ZV CellType IDs"));
    ASSERT_EQ(plain.events.size(), 10000u);
    for (size_t r = 0; r < plain.events.size(); ++r)
        for (size_t c = 0; c < expected.size(); ++c)
            ASSERT_EQ(plain.events[r][c], expected[c][r]) << r << ", " << c;
}

TEST(ModelDataExport, AbsentClassificationColumnsAreLeftOutInOrder)
{
    ExportFixture x(2000);
    // Without "Original StateIndex" the actual state index is missing, the rest keep their order.
    CRCGroup* transformed = x.Buffer()->GetTransformed();
    transformed->RenameColumn(x.Column(QStringLiteral("Original StateIndex")), QStringLiteral("Something Else"));
    const QString path = x.Target(QStringLiteral("fewer.fcs"));
    ASSERT_TRUE(x.ExportTo(path));
    Exported file(path);
    EXPECT_EQ(file.Parameters("N"), (QStringList{QStringLiteral("FL1"), QStringLiteral("FL2"),
                                                 QStringLiteral("ZV State Index"), QStringLiteral("ZV CellType IDs"),
                                                 QStringLiteral("ZV Stage IDs"), QStringLiteral("ZV Cumulative Stage IDs"),
                                                 QStringLiteral("ZV Node IDs")}));
    const zvtest::ReadPass events = file.Events();
    const std::vector<float> ids = x.CellTypeIds();
    ASSERT_EQ(events.events, 2000);
    for (size_t r = 0; r < ids.size(); ++r)
        ASSERT_EQ(float(events.rows[r][3]), ids[r]) << r;

    // Classification columns off: the measurements alone.
    const QString bare = x.Target(QStringLiteral("bare.fcs"));
    const CDataTransfer result =
        x.Export({QStringLiteral("FCS"), bare, 0, QStringLiteral("NoShow"), -1, 1, 0, 0, -1});
    ASSERT_TRUE(result.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_EQ(Exported(bare).Parameters("N"), (QStringList{QStringLiteral("FL1"), QStringLiteral("FL2")}));
}

// --- Keywords -------------------------------------------------------------------------------------------

TEST(ModelDataExport, ExportKeywordsCarryTheirUnitsValues)
{
    ExportFixture x(1000);
    x.f.tree.information->AddInformation(QStringLiteral("Pi"), 3.14159, QStringLiteral("Results"), QString());
    x.f.tree.information->AddInformation(QStringLiteral("Operator"), QStringLiteral("J. Doe"), QStringLiteral("Run"),
                                         QString());
    x.f.tree.information->AddInformation(QStringLiteral("Count"), 7, QStringLiteral("Run"), QString());
    auto* keywords = dynamic_cast<CSmartObject*>(x.f.document->GetChild(QStringLiteral("AllExportKeywords")));
    ASSERT_NE(keywords, nullptr);
    struct Case
    {
        const char* keyword;
        const char* section;
        const char* unit;
        const char* written;
    };
    const Case cases[] = {
        {"PI", "Results", "Pi", "3.14"},
        {"WHO", "Run", "Operator", "J. Doe"},
        {"COUNT", "Run", "Count", "7"},
        {"MISSING", "Run", "Nobody", "NOT_FOUND"},
        {"ELSEWHERE", "Results", "Operator", "NOT_FOUND"},
    };
    for (const Case& c : cases) {
        auto* entry = new CZV_ExportKeyword(QString::fromLatin1(c.keyword), QString());
        keywords->AddChild(entry);
        entry->SetStringProperty(CZV_ExportKeyword::kKeywordNameKey, QString::fromLatin1(c.keyword),
                                 CPropertyManager::kSilent);
        entry->SetStringProperty(CInformationUnit::kSectionNameKey, QString::fromLatin1(c.section),
                                 CPropertyManager::kSilent);
        entry->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(c.unit), CPropertyManager::kSilent);
    }
    const QString path = x.Target(QStringLiteral("keywords.fcs"));
    ASSERT_TRUE(x.ExportTo(path));
    Exported file(path);
    for (const Case& c : cases)
        EXPECT_EQ(file.Keyword(QStringLiteral("IU_") + QLatin1String(c.keyword)), QString::fromLatin1(c.written))
            << c.keyword;
}

// --- The cell-type filter ---------------------------------------------------------------------------------

TEST(ModelDataExport, TheFilterWritesTheEventsOfOneCellTypeOrTheUnclassifiedOnes)
{
    ExportFixture x(4000);
    // Some events made unclassified, as a stricter analysis would leave them.
    {
        CSmartListMode* buffer = x.Buffer();
        CRowColumn::RowTable rows = buffer->LockData();
        const qint32 column = x.Column(QStringLiteral("CellType IDs"));
        for (qint32 r = 0; r < 4000; r += 7)
            reinterpret_cast<float*>(rows[r][buffer->GetTransformedIndex()])[column] = 0.0f;
        buffer->UnlockData();
    }
    const std::vector<float> ids = x.CellTypeIds();
    const auto count = [&](float id) { return qint64(std::count(ids.begin(), ids.end(), id)); };
    struct Case
    {
        qint32 filter;
        qint64 events;
        const char* text;
    };
    const Case cases[] = {
        {0, count(0.0f), "Unclassifieds"},
        {x.a->GetID(), count(float(x.a->GetID())), "A"},
        {x.b->GetID(), count(float(x.b->GetID())), "B"},
        {-1, 4000, "All Events"},
        {99, 4000, "All Events"},
        {-7, 4000, "All Events"},
    };
    for (const Case& c : cases) {
        const QString path = x.Target(QStringLiteral("filter%1.fcs").arg(c.filter));
        ASSERT_TRUE(x.ExportTo(path, c.filter)) << c.filter;
        Exported file(path);
        EXPECT_EQ(file.Keyword(QStringLiteral("$TOT")), QString::number(c.events)) << c.filter;
        EXPECT_EQ(file.Keyword(QStringLiteral("IU_CellTypeFilter")), QString::fromLatin1(c.text)) << c.filter;
        const zvtest::ReadPass events = file.Events();
        ASSERT_EQ(events.events, c.events) << c.filter;
        if (c.events < 4000) {
            for (const std::vector<double>& row : events.rows)
                ASSERT_EQ(row[4], double(c.filter));
        }
    }
    EXPECT_GT(count(0.0f), 0);
    EXPECT_LT(count(0.0f), 4000);

    // Without a "CellType IDs" column the filter has nothing to test: every event is written.
    x.Buffer()->GetTransformed()->RenameColumn(x.Column(QStringLiteral("CellType IDs")), QStringLiteral("Other IDs"));
    const QString path = x.Target(QStringLiteral("unfiltered.fcs"));
    ASSERT_TRUE(x.ExportTo(path, x.a->GetID()));
    EXPECT_EQ(Exported(path).Keyword(QStringLiteral("$TOT")), QStringLiteral("4000"));
}

// --- The command's arguments ----------------------------------------------------------------------------

TEST(ModelDataExport, OnlyTheFcsFormatIsWritten)
{
    ExportFixture x(1000);
    struct Case
    {
        const char* format;
        bool written;
    };
    for (const Case c : {Case{"FCS", true}, Case{"fcs", true}, Case{"FcS", true}, Case{"csv", false}, Case{"", false}}) {
        const QString path = x.Target(QStringLiteral("format_%1.fcs").arg(QLatin1String(c.format)));
        const CDataTransfer result =
            x.Export({QString::fromLatin1(c.format), path, 1, QStringLiteral("NoShow"), -1, 1, 0, 0, -1});
        EXPECT_EQ(QFileInfo::exists(path), c.written) << c.format;
        if (c.written) {
            EXPECT_EQ(result.m_errorCode, 0) << c.format;
        } else {
            EXPECT_EQ(result.m_errorCode, 2) << c.format;
            EXPECT_EQ(result.m_errorMessage, QStringLiteral("Illegal format.  Currently only \"FCS\" is supported."));
            EXPECT_EQ(result.GetArg(CDataTransfer::ReturnName()), nullptr);
        }
    }
}

TEST(ModelDataExport, WithoutArgumentsTheSaveDialogOpensAtTheMethodsSynthesisFolder)
{
    ExportFixture x(1000);
    const QString target = x.MethodFolder() + QStringLiteral("/FCS Files/Synthesized/SynthFile.fcs");
    EXPECT_EQ(x.f.document->DefaultExportTarget(), target);
    x.f.document->SetBoolProperty(CZV_CellTypeMap::kExportClassificationInfoKey, false, CPropertyManager::kSilent);

    // The folders do not exist yet: the dialog starts in the method folder; the file chosen is
    // written, its folders made.
    const QString start = CFileUtils::FindExistingFolder(target, false);
    x.f.prompts->Expect(Answer::Files({target}));
    const CDataTransfer result = x.Export({});
    ASSERT_NE(result.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_TRUE(result.GetArg(CDataTransfer::ReturnName())->toBool());
    const QList<CScriptedPromptService::Prompt>& prompts = x.f.prompts->Prompts();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0].title, QStringLiteral("Save"));
    EXPECT_EQ(prompts[0].filter, QStringLiteral("*.fcs"));
    EXPECT_EQ(prompts[0].fileMode, CPromptService::FileMode::Save);
    EXPECT_EQ(prompts[0].folder, start);
    EXPECT_EQ(start, x.MethodFolder() + QStringLiteral("/SynthFile.fcs"));
    Exported file(target);
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.Parameters("N"), (QStringList{QStringLiteral("FL1"), QStringLiteral("FL2")}));
    EXPECT_EQ(file.Keyword(QStringLiteral("IU_CellTypeFilter")), QStringLiteral("All Events"));
    // The folder of the file is remembered.
    EXPECT_EQ(x.f.document->GetStringProperty(CZV_CellTypeMap::kExportModelPathKey),
              x.MethodFolder() + QStringLiteral("/FCS Files/Synthesized/"));

    // A cancelled dialog writes nothing.
    x.f.prompts->ClearPrompts();
    x.f.prompts->Expect(Answer::Cancel());
    const CDataTransfer cancelled = x.Export({QStringLiteral("FCS"), x.Target(QStringLiteral("never.fcs"))});
    EXPECT_FALSE(cancelled.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_FALSE(QFileInfo::exists(x.Target(QStringLiteral("never.fcs"))));
    EXPECT_FALSE(x.HasExportManager());
}

TEST(ModelDataExport, WithoutAProjectManagerTheLineFailsAndWritesNothing)
{
    ExportFixture x(1000, false);
    const QString path = x.Target(QStringLiteral("nothing.fcs"));
    const CDataTransfer result = x.Export({QStringLiteral("FCS"), path, 1, QStringLiteral("NoShow")});
    ASSERT_NE(result.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_FALSE(result.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_EQ(result.m_errorCode, 2);
    EXPECT_EQ(result.m_errorMessage,
              QStringLiteral("The model data was not exported: the application has no project manager."));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(x.f.prompts->Prompts().isEmpty());
}

// A file not written is error 2 naming the cause, so that a script stops at the line; the user's
// cancel of the save dialog is no error, and a written file none either.
TEST(ModelDataExport, EveryUnwrittenFileButTheUsersCancelIsAnError)
{
    struct Case
    {
        const char* what;
        std::function<CDataTransfer(ExportFixture&)> run;
        bool written;
        qint32 code;
        std::function<QString(ExportFixture&)> message;
    };
    const auto noDialog = [](ExportFixture& x, const QString& target) {
        return x.Export({QStringLiteral("FCS"), target, 1, QStringLiteral("NoShow"), -1, 1, 1, 0});
    };
    const Case cases[] = {
        {"written", [&](ExportFixture& x) { return noDialog(x, x.Target(QStringLiteral("ok.fcs"))); }, true, 0,
         nullptr},
        {"dialog cancelled",
         [](ExportFixture& x) {
             x.f.prompts->Expect(Answer::Cancel());
             return x.Export({QStringLiteral("FCS"), x.Target(QStringLiteral("never.fcs"))});
         },
         false, 0, nullptr},
        {"a folder", [&](ExportFixture& x) { return noDialog(x, x.ExportFolder()); }, false, 2,
         [](ExportFixture& x) {
             return QStringLiteral("The model data was not exported: %1 is a folder.")
                 .arg(QDir::toNativeSeparators(x.ExportFolder()));
         }},
        {"an empty packet",
         [&](ExportFixture& x) {
             x.Buffer()->SetUsedRows(0);
             return noDialog(x, x.Target(QStringLiteral("empty.fcs")));
         },
         false, 2,
         [](ExportFixture& x) {
             return QStringLiteral("The model data was not exported to %1: the packet holds no events.")
                 .arg(QDir::toNativeSeparators(x.Target(QStringLiteral("empty.fcs"))));
         }},
        {"a folder that cannot be made",
         [&](ExportFixture& x) {
             QFile blocker(x.Target(QStringLiteral("plain")));
             EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
             return noDialog(x, x.Target(QStringLiteral("plain/sub/file.fcs")));
         },
         false, 2,
         [](ExportFixture& x) {
             return QStringLiteral("The model data was not exported to %1: the folder %2 could not be made.")
                 .arg(QDir::toNativeSeparators(x.Target(QStringLiteral("plain/sub/file.fcs"))),
                      QDir::toNativeSeparators(x.Target(QStringLiteral("plain/sub"))));
         }},
        {"a failed write",
         [&](ExportFixture& x) {
             const zvtest::CFailingWrites failing(0, true);
             return noDialog(x, x.Target(QStringLiteral("failed.fcs")));
         },
         false, 2,
         // The file and the cause, as the file manager's box words them.
         [](ExportFixture& x) {
             return QStringLiteral("%1 could not be written: the folder %2 cannot be written.")
                 .arg(QDir::toNativeSeparators(x.Target(QStringLiteral("failed.fcs"))),
                      QDir::toNativeSeparators(QFileInfo(x.Target(QStringLiteral("failed.fcs"))).absolutePath()));
         }},
    };
    for (const Case& c : cases) {
        ExportFixture x(300);
        const CDataTransfer result = c.run(x);
        const QVariant* written = result.GetArg(CDataTransfer::ReturnName());
        ASSERT_NE(written, nullptr) << c.what;
        EXPECT_EQ(written->toBool(), c.written) << c.what;
        EXPECT_EQ(result.m_errorCode, c.code) << c.what;
        EXPECT_EQ(result.m_errorMessage, c.message ? c.message(x) : QString()) << c.what;
        EXPECT_FALSE(x.HasExportManager()) << c.what;
    }
}

// --- The target -------------------------------------------------------------------------------------------

TEST(ModelDataExport, ABareFileNameLandsInTheExportFolder)
{
    ExportFixture x(1000);
    ASSERT_TRUE(x.ExportTo(QStringLiteral("bare.fcs")));
    EXPECT_TRUE(QFileInfo::exists(x.Target(QStringLiteral("bare.fcs"))));
    // A target that names a folder is no file to write.
    EXPECT_FALSE(x.ExportTo(x.ExportFolder()));
    EXPECT_FALSE(x.HasExportManager());
}

TEST(ModelDataExport, AnExistingTargetIsKeptReplacedOrAskedAbout)
{
    struct Case
    {
        const char* what;
        qint32 replace;
        qint32 ask;
        std::optional<const char*> answer;  // the button pressed in the question
        bool replaced;                      // else written under the next free name
    };
    const Case cases[] = {
        {"replacing off", 0, 1, std::nullopt, false},
        {"replacing without asking", 1, 0, std::nullopt, true},
        {"asked, overwrite", 1, 1, "Overwrite", true},
        {"asked, unique name", 1, 1, "Unique Name", false},
        {"asked, box closed", 1, 1, nullptr, false},
    };
    for (const Case& c : cases) {
        ExportFixture x(1000);
        const QString path = x.Target(QStringLiteral("existing.fcs"));
        const QByteArray old("not the new file");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        // "_1" is taken too, so the next free name is "_2".
        QFile(path).copy(x.Target(QStringLiteral("existing_1.fcs")));
        if (c.answer)
            x.f.prompts->Expect(*c.answer ? Answer::Choice(QString::fromLatin1(*c.answer)) : Answer::Cancel());
        ASSERT_TRUE(x.ExportTo(path, -1, c.replace, c.ask)) << c.what;
        const QString unique = x.Target(QStringLiteral("existing_2.fcs"));
        EXPECT_EQ(zvtest::FileBytes(path) == old, !c.replaced) << c.what;
        EXPECT_EQ(QFileInfo::exists(unique), !c.replaced) << c.what;
        EXPECT_EQ(zvtest::FileBytes(x.Target(QStringLiteral("existing_1.fcs"))), old) << c.what;
        EXPECT_TRUE(Exported(c.replaced ? path : unique).opened) << c.what;
        const QList<CScriptedPromptService::Prompt>& prompts = x.f.prompts->Prompts();
        ASSERT_EQ(prompts.size(), c.answer ? 1 : 0) << c.what;
        if (c.answer) {
            EXPECT_EQ(prompts[0].title, QStringLiteral("Overwrite Existing File?"));
            EXPECT_EQ(prompts[0].text, QStringLiteral("The file \"existing.fcs\" already exists.  You can either "
                                                      "overwrite the existing file or use a unique file name.  "));
            EXPECT_EQ(prompts[0].items, (QStringList{QStringLiteral("Overwrite"), QStringLiteral("Unique Name")}));
        }
    }
}

TEST(ModelDataExport, AFailedWriteKeepsTheOldFileAndTheExportFolder)
{
    ExportFixture x(1000);
    const QString path = x.Target(QStringLiteral("kept.fcs"));
    ASSERT_TRUE(x.ExportTo(path));
    const QByteArray before = zvtest::FileBytes(path);
    const QString remembered = x.f.document->GetStringProperty(CZV_CellTypeMap::kExportModelPathKey);

    // A new target folder, so that remembering it would show.
    const QString elsewhere = x.folder.path() + QStringLiteral("/elsewhere/kept.fcs");
    for (const QString& target : {path, elsewhere}) {
        const zvtest::CFailingWrites failing(0, true);
        x.f.prompts->ClearPrompts();
        EXPECT_FALSE(x.ExportTo(target, -1, 1, 0)) << target.toStdString();
        EXPECT_EQ(failing.Counters().refused, 1);
        EXPECT_FALSE(x.HasExportManager());
    }
    EXPECT_EQ(zvtest::FileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(x.f.document->GetStringProperty(CZV_CellTypeMap::kExportModelPathKey), remembered);
}

TEST(ModelDataExport, EveryFailingWriteKeepsTheOldFileAndNamesTheCause)
{
    ExportFixture x(300);
    const QString path = x.Target(QStringLiteral("user.fcs"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("FCS3.0    the user's old file");
    }
    const QString name = QDir::toNativeSeparators(path);
    zvtest::ExpectFailedSavesKeepTheFile(
        path,
        [&] {
            x.f.prompts->ClearPrompts();
            return x.ExportTo(path, -1, 1, 0);
        },
        [&](const QString& what) {
            EXPECT_FALSE(x.HasExportManager());
            QStringList texts;
            for (const CScriptedPromptService::Prompt& prompt : x.f.prompts->Prompts())
                texts << prompt.text;
            const QString cause = what.contains(QStringLiteral("commit"))
                                      ? QStringLiteral("%1 could not be written: the folder %2 cannot be written.")
                                            .arg(name, QDir::toNativeSeparators(QFileInfo(path).absolutePath()))
                                      : QStringLiteral("%1 could not be written: the device is full.").arg(name);
            ASSERT_EQ(texts.size(), 1) << texts.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(texts.first().contains(cause)) << texts.first().toStdString();
            EXPECT_FALSE(texts.first().contains(QStringLiteral("access rights"))) << texts.first().toStdString();
        });
}

TEST(ModelDataExport, AnEmptyPacketWritesNothing)
{
    ExportFixture x(1000);
    x.Buffer()->SetUsedRows(0);
    const QString path = x.Target(QStringLiteral("empty.fcs"));
    EXPECT_FALSE(x.ExportTo(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(x.HasExportManager());
}

// --- A real instrument file ---------------------------------------------------------------------------------

// The document attached to the application's file manager, which has a corpus file open; the
// engine has processed the file into the packet the document analyses.
class CFileManagerRoot : public modeltest::CModelTestRoot
{
public:
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CDictionaryKeywords::kFileManagerRequest && manager) {
            packet->SetArg(QStringLiteral("FCS File Manager"), ObjectAddress(manager));
            return true;
        }
        return CModelTestRoot::ProcessRequest(sender, id, packet);
    }
    CFCSFileManager* manager = nullptr;
};

struct CorpusExport
{
    CScriptedPromptGuard prompts;
    QTemporaryDir folder;
    QFile file;
    CCytometerDictionary dictionary;
    CFCSDataSet events{0};
    CFileManagerRoot root;
    CListModeEngine* engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
    CZV_CellTypeMap* document = nullptr;
    CSmartListMode* packet = nullptr;

    bool Open(const QString& name)
    {
        // The engine dithers integer values with the application's random table.
        auto* random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        root.AddChild(random);
        root.answers.insert(CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST, ObjectAddress(random));
        root.AddChild(engine);
        root.manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
        root.AddChild(root.manager);
        root.manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
        if (!root.manager->OpenFile(zvtest::FcsCorpusPath(name)))
            return false;
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        root.AddChild(document);
        // The engine reads the events through a data set of its own on the same file.
        file.setFileName(zvtest::FcsCorpusPath(name));
        if (!file.open(QIODevice::ReadOnly) || !events.Read(&file, &dictionary, 0))
            return false;
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 1'000'000, CPropertyManager::kSilent);
        // The values as the file holds them, without dither.
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false,
                                                       CPropertyManager::kSilent);
        engine->SetDataSetObject(&events);
        CDataTransfer processed;
        CActionManager::FindAction(QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"))
            ->handler(engine, &processed);
        const QVariant* address = processed.GetArg(CDataTransfer::ReturnName());
        packet = address ? ::FindLiveObject<CSmartListMode>(*address) : nullptr;
        if (processed.m_errorCode != 0 || !packet || packet->GetUsedRows() <= 0)
            return false;
        engine->SetHoldReprocessing(true);
        document->SetCurrentPacket(packet);
        return document->GetFileManager() == root.manager;
    }
    QString Export(const QString& name, bool compensation)
    {
        engine->GetCompensatedParamGroup()->SetBoolProperty(CCompensatedParamGroup::kCompOnKey, compensation,
                                                            CPropertyManager::kSilent);
        const QString path = folder.path() + QLatin1Char('/') + name;
        return document->WriteModelDataFile(false, path, false, -1, true, false, false, -1) ? path : QString();
    }
};

// What fcsparser decoded from the corpus file: its first events and per-parameter sums.
QJsonObject ExpectedDecoding(const QString& file)
{
    QFile lines(zvtest::FcsCorpusDir() + QStringLiteral("/expected.jsonl"));
    if (!lines.open(QIODevice::ReadOnly))
        return {};
    while (!lines.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(lines.readLine()).object();
        if (entry.value(QStringLiteral("file")).toString() == file &&
            entry.value(QStringLiteral("reader")).toString() == QLatin1String("fcsparser"))
            return entry;
    }
    return {};
}

TEST(ModelDataExport, AnInstrumentFilesKeywordsAndEventsGoIntoTheExport)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString name = QStringLiteral("cytoflow__cytoflow/cytoflow/tests/data/tasbe/beads.fcs");
    CorpusExport x;
    ASSERT_TRUE(x.Open(name));
    const QString source = zvtest::FcsCorpusPath(name);
    const CFCSKeywords* sourceText = x.root.manager->GetCurrentDataSet()->GetTextKeywords();
    ASSERT_NE(sourceText->FindKeyword(QStringLiteral("SPILL")), nullptr);
    const QString spill = sourceText->GetKeywordValue(QStringLiteral("SPILL"));

    // With compensation on the spillover is marked as applied; off, it keeps its name.
    for (const bool compensation : {true, false}) {
        const QString path = x.Export(compensation ? QStringLiteral("on.fcs") : QStringLiteral("off.fcs"), compensation);
        ASSERT_FALSE(path.isEmpty()) << compensation;
        Exported file(path);
        ASSERT_TRUE(file.opened);
        EXPECT_EQ(file.Has(QStringLiteral("APPLIED_SPILL")), compensation);
        EXPECT_EQ(file.Has(QStringLiteral("SPILL")), !compensation);
        EXPECT_EQ(file.Keyword(compensation ? QStringLiteral("APPLIED_SPILL") : QStringLiteral("SPILL")), spill);
        // The source's own keywords come along; the file's name is the new one.
        EXPECT_EQ(file.Keyword(QStringLiteral("$CYT")), sourceText->GetKeywordValue(QStringLiteral("$CYT")));
        EXPECT_EQ(file.Keyword(QStringLiteral("ORIGINAL_$FIL")), sourceText->GetKeywordValue(QStringLiteral("$FIL")));
        EXPECT_EQ(file.Keyword(QStringLiteral("$FIL")), QFileInfo(path).fileName());
    }

    // The measurements keep the source's parameter names, and with compensation off the values
    // are the file's own events: those a public reader decoded from the source.
    const QString path = x.folder.path() + QStringLiteral("/off.fcs");
    Exported file(path);
    const QJsonObject expected = ExpectedDecoding(name);
    ASSERT_FALSE(expected.isEmpty());
    QStringList names;
    for (const QJsonValue& value : expected.value(QStringLiteral("pnn")).toArray())
        names << value.toString();
    EXPECT_EQ(file.Parameters("N"), names);
    const PlainDecoding plain(path);
    ASSERT_TRUE(plain.ok);
    ASSERT_EQ(qint64(plain.events.size()), expected.value(QStringLiteral("events")).toInteger());
    const QJsonArray first = expected.value(QStringLiteral("first_events")).toArray();
    for (qsizetype e = 0; e < first.size(); ++e)
        for (qsizetype p = 0; p < names.size(); ++p)
            EXPECT_EQ(double(plain.events[size_t(e)][size_t(p)]), first[e].toArray()[p].toDouble()) << e << ", " << p;
    const QJsonArray sums = expected.value(QStringLiteral("sums")).toArray();
    for (qsizetype p = 0; p < names.size(); ++p) {
        double sum = 0.0;
        for (const std::vector<float>& row : plain.events)
            sum += double(row[size_t(p)]);
        EXPECT_NEAR(sum, sums[p].toDouble(), 1e-9 * std::max(1.0, std::fabs(sums[p].toDouble()))) << p;
    }
    // Our reader agrees with the plain decoding.
    const zvtest::ReadPass events = file.Events();
    ASSERT_EQ(events.events, qint64(plain.events.size()));
    for (size_t e = 0; e < plain.events.size(); ++e)
        for (size_t p = 0; p < size_t(names.size()); ++p)
            ASSERT_EQ(float(events.rows[e][p]), plain.events[e][p]) << e;
    EXPECT_FALSE(x.document->GetChild(QStringLiteral("FileManager")));
}

TEST(ModelDataExport, TheExportedFileJoinsTheBatchOneLevelUp)
{
    ZV_REQUIRE_FCS_CORPUS();
    CorpusExport x;
    ASSERT_TRUE(x.Open(QStringLiteral("cytoflow__cytoflow/cytoflow/tests/data/tasbe/beads.fcs")));
    auto* batch = new CSmartObject(QStringLiteral("Batch System"), QString());
    x.root.AddChild(batch);
    auto* columns = dynamic_cast<CAllDescriptiveInformation*>(x.root.manager->GetChild(QStringLiteral("All Descriptive Information")));
    auto* list = new CAllFileSelectedInformation(QStringLiteral("Batch Files"), columns, QString());
    batch->AddChild(list);
    x.root.manager->CIRegisterNotify(list, CAllFileSelectedInformation::READ_BATCH_FILE);
    struct Case
    {
        qint32 batchLevel;
        qint32 itemLevel;  // -1: no item
    };
    for (const Case c : {Case{2, 1}, Case{0, 0}, Case{-1, -1}}) {
        const qint32 before = list->GetChildCount();
        const QString path = x.folder.path() + QStringLiteral("/level%1.fcs").arg(c.batchLevel + 1);
        ASSERT_TRUE(x.document->WriteModelDataFile(false, path, false, c.batchLevel, true, false, false, -1));
        if (c.itemLevel < 0) {
            EXPECT_EQ(list->GetChildCount(), before);
            continue;
        }
        ASSERT_EQ(list->GetChildCount(), before + 1) << c.batchLevel;
        const CFileSelectedInformation* item = list->GetItem(before);
        EXPECT_EQ(list->GetItemPath(item), path);
        EXPECT_EQ(item->GetIntProperty(CFileSelectedInformation::kLevelKey), c.itemLevel);
    }
    // Nothing was made current or shown.
    EXPECT_EQ(list->GetCurrentFileIndex(), 0);
    EXPECT_TRUE(x.prompts->Unanswered().isEmpty()) << x.prompts->UnansweredReport().toStdString();
    // A write that fails adds nothing, not even the older file of that name it left in place.
    {
        const QString old = x.folder.path() + QStringLiteral("/level3.fcs");
        ASSERT_TRUE(QFileInfo::exists(old));
        const qint32 before = list->GetChildCount();
        const zvtest::CFailingWrites failing(0, true);
        QString failure;
        EXPECT_FALSE(x.document->WriteModelDataFile(false, old, false, 2, true, true, false, -1, &failure));
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_EQ(list->GetChildCount(), before);
    }
}

}  // namespace
