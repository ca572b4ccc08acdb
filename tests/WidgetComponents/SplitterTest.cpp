// The remembered splitter: fractions turned into sizes, the partitions file and its untrusted
// count, and the partition requests of the splitter's own widgets.

#include "Configuration/CRemember.h"
#include "SmartSystem/CDataTransfer.h"
#include "WidgetComponents/CSplitter.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <memory>

namespace {

// A partition that is an object of the tree, as the collapsible panel is.
class CPartitionObject : public QWidget, public CDumbObject
{
public:
    CPartitionObject() : CDumbObject(QStringLiteral("Partition"), QString()) {}
};

// Points the splitter folder at a fresh folder for a test's lifetime.
class SplitterFolderGuard
{
public:
    SplitterFolderGuard() : m_saved(CSplitter::GetSplitterFolder())
    {
        CSplitter::SetSplitterFolder(m_folder.path() + QStringLiteral("/SplitterPartitions"));
    }
    ~SplitterFolderGuard() { CSplitter::SetSplitterFolder(m_saved); }
    QString Root() const { return m_folder.path(); }
    QString File(const QString& name) const { return m_folder.path() + "/SplitterPartitions/" + name + "_Splitter.txt"; }

private:
    QTemporaryDir m_folder;
    QString m_saved;
};

void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct SizesCase
{
    const char* name;
    QList<double> fractions;
    QList<quint8> hidden;
    int count;
    int extent;
    QList<int> sizes;
};

void PrintTo(const SizesCase& c, std::ostream* os) { *os << c.name; }

class SplitterSizes : public ::testing::TestWithParam<SizesCase>
{
};

TEST_P(SplitterSizes, FractionsBecomeTruncatedPixelSizes)
{
    const SizesCase& c = GetParam();
    EXPECT_EQ(CSplitter::PartitionSizes(c.fractions, c.hidden, c.count, c.extent), c.sizes);
}

INSTANTIATE_TEST_SUITE_P(
    Splitter, SplitterSizes,
    ::testing::Values(SizesCase{"AsStored", {0.1, 0.8, 0.1}, {}, 3, 1000, {100, 800, 100}},
                      SizesCase{"FirstHidden", {0.1, 0.8, 0.1}, {1, 0, 0}, 3, 1000, {0, 888, 111}},
                      SizesCase{"NothingStoredIsEqual", {0, 0, 0}, {}, 3, 900, {300, 300, 300}},
                      SizesCase{"MissingFractionsCountZero", {0.5}, {}, 2, 600, {600, 0}},
                      SizesCase{"AllHiddenIsEqual", {0.2, 0.8}, {1, 1}, 2, 500, {250, 250}},
                      SizesCase{"SumBelowOneIsNormalised", {0.2, 0.2}, {}, 2, 301, {150, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Splitter, AppliesOnlyWithAnAreaAndKeepsTheUsersProportions)
{
    SplitterFolderGuard folder;
    CSplitter splitter(Qt::Horizontal, nullptr, QStringLiteral("Sizes"));
    for (int i = 0; i < 3; ++i)
        splitter.addWidget(new QLabel(QString::number(i)));
    splitter.SetPartition(0, 0.1);
    splitter.SetPartition(1, 0.8);
    splitter.SetPartition(2, 0.1);

    // No width: nothing is handed to the splitter.
    splitter.resize(0, 100);
    const QList<int> before = splitter.sizes();
    splitter.ApplyPartitions();
    EXPECT_EQ(splitter.sizes(), before);

    splitter.resize(1000, 100);
    splitter.show();
    QApplication::processEvents();
    const QList<int> applied = splitter.sizes();
    ASSERT_EQ(applied.size(), 3);
    EXPECT_GT(applied[1], 6 * applied[0]) << "the middle one takes eight tenths";
    EXPECT_NEAR(applied[0], applied[2], 1);

    // The user drags: the sizes become fractions of the whole width.
    splitter.setSizes({250, 500, 230});
    splitter.UpdatePartitions();
    const QList<int> dragged = splitter.sizes();
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(splitter.GetFractions()[i], double(dragged[i]) / splitter.width()) << i;
}

TEST(Splitter, TheFileHoldsTheCountAndSixDigitFractions)
{
    EXPECT_EQ(CSplitter::FormatPartitions({0.10416666666, 0.5, 0.00001, 1234567.0}),
              QByteArray("4\n0.104167\n0.5\n1e-05\n1.23457e+06\n"));
    EXPECT_EQ(CSplitter::FormatPartitions({}), QByteArray("0\n"));
}

struct ParseCase
{
    const char* name;
    QByteArray text;
    QList<double> fractions;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class SplitterParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(SplitterParse, ReadsNoMoreThanTheFileHolds)
{
    EXPECT_EQ(CSplitter::ParsePartitions(GetParam().text), GetParam().fractions);
}

QByteArray ManyLines(int count, int lines)
{
    QByteArray text = QByteArray::number(count) + '\n';
    for (int i = 0; i < lines; ++i)
        text += "0.01\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Splitter, SplitterParse,
    ::testing::Values(ParseCase{"Ordinary", "2\n0.25\n0.75\n", {0.25, 0.75}},
                      ParseCase{"NotANumber", "abc\n0.5\n", {}},
                      ParseCase{"Empty", "", {}},
                      ParseCase{"HugeCountTwoLines", "2000000000\n0.3\n0.7\n", {0.3, 0.7}},
                      ParseCase{"CountBeyondInt", "99999999999\n0.3\n", {}},
                      ParseCase{"NegativeCount", "-4\n0.3\n", {}},
                      ParseCase{"FewerLinesThanCounted", "3\n0.5\n", {0.5}},
                      ParseCase{"NoFinalLineFeed", "2\n0.5\n0.25", {0.5, 0.25}},
                      ParseCase{"CappedAtSixtyFour", ManyLines(100, 100), QList<double>(64, 0.01)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Splitter, SavesWhenItGoesAndLoadsWhenItIsMade)
{
    SplitterFolderGuard folder;
    {
        CSplitter splitter(nullptr, QStringLiteral("Main"));
        EXPECT_FALSE(splitter.PartitionsLoaded()) << "no file yet";
        EXPECT_EQ(splitter.GetFilePath(), folder.File("Main"));
        splitter.SetPartition(0, 0.25);
        splitter.SetPartition(1, 0.7);
    }
    EXPECT_EQ(ReadFile(folder.File("Main")), QByteArray("2\n0.25\n0.7\n"));

    CSplitter again(nullptr, QStringLiteral("Main"));
    EXPECT_TRUE(again.PartitionsLoaded());
    EXPECT_EQ(again.GetFractions(), (QList<double>{0.25, 0.7}));

    // Without a name the file is "_Splitter.txt"; a folder given explicitly gets its own
    // "SplitterPartitions" folder.
    CSplitter unnamed;
    EXPECT_EQ(unnamed.GetFilePath(), folder.File(QString()));
    EXPECT_EQ(again.FilePathUnder(folder.Root() + "/other/"), folder.Root() + "/other/SplitterPartitions/Main_Splitter.txt");
}

TEST(Splitter, WritesNothingWhileRememberingIsOffOrTheSettingsAreBeingReset)
{
    SplitterFolderGuard folder;
    {
        CSplitter splitter(nullptr, QStringLiteral("Off"));
        splitter.SetRememberPartitions(false);
        splitter.SetPartition(0, 0.5);
    }
    EXPECT_FALSE(QFile::exists(folder.File("Off")));
    {
        CSplitter splitter(nullptr, QStringLiteral("Reset"));
        splitter.SetPartition(0, 0.5);
        CRemember::SetSettingsNotificationsEnabled(false);
    }
    CRemember::SetSettingsNotificationsEnabled(true);
    EXPECT_FALSE(QFile::exists(folder.File("Reset")));

    // Without a splitter folder a splitter never reads or writes the working folder.
    CSplitter::SetSplitterFolder(QString());
    {
        CSplitter splitter(nullptr, QStringLiteral("Nowhere"));
        EXPECT_TRUE(splitter.GetFilePath().isEmpty());
        splitter.SetPartition(0, 0.5);
    }
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("Nowhere_Splitter.txt")));
}

TEST(Splitter, SettingsNotificationsUseTheOtherSettingsPath)
{
    SplitterFolderGuard folder;
    const QString other = folder.Root() + "/import";
    WriteFile(other + "/SplitterPartitions/Notified_Splitter.txt", "1\n0.375\n");
    CSplitter splitter(nullptr, QStringLiteral("Notified"));
    splitter.SetRememberPartitions(true);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("OtherSettingsPath"), other);
    splitter.OnNotify(nullptr, CRemember::LOAD_SETTINGS, -1, &packet);
    EXPECT_TRUE(splitter.PartitionsLoaded());
    EXPECT_EQ(splitter.GetFractions().value(0), 0.375);

    splitter.SetPartition(0, 0.5);
    splitter.OnNotify(nullptr, CRemember::SAVE_SETTINGS, -1, &packet);
    EXPECT_EQ(ReadFile(other + "/SplitterPartitions/Notified_Splitter.txt"), QByteArray("1\n0.5\n"));
    EXPECT_FALSE(QFile::exists(folder.File("Notified"))) << "the own file waits for the destruction";
}

TEST(Splitter, OnlyItsOwnWidgetsSteerTheirPartition)
{
    SplitterFolderGuard folder;
    CSplitter splitter(Qt::Horizontal, nullptr, QStringLiteral("Steer"));
    auto* first = new QLabel(QStringLiteral("first"));
    auto* panel = new CPartitionObject;
    splitter.addWidget(first);
    splitter.addWidget(panel);
    splitter.resize(800, 100);
    splitter.show();
    QApplication::processEvents();
    ASSERT_EQ(splitter.indexOf(panel), 1);

    auto request = [&](CCommonInterface* sender, qint32 type, const char* name, const QVariant& value) {
        CDataTransfer packet;
        if (name)
            packet.SetArg(QString::fromLatin1(name), value);
        return splitter.OnNotify(sender, CSplitter::PARTITION_REQUEST, type, &packet);
    };

    EXPECT_TRUE(request(panel, CSplitter::kSetFraction, "Fraction", 0.4));
    EXPECT_EQ(splitter.GetFractions().value(1), 0.4);
    EXPECT_TRUE(request(panel, CSplitter::kSetSize, "Size", 200));
    EXPECT_DOUBLE_EQ(splitter.GetFractions().value(1), 200.0 / 800);

    splitter.SetPartition(0, 0.5);
    splitter.SetPartition(1, 0.5);
    EXPECT_TRUE(request(panel, CSplitter::kApply, nullptr, {}));
    EXPECT_NEAR(splitter.sizes()[0], splitter.sizes()[1], 2);

    EXPECT_TRUE(request(panel, CSplitter::kSetHidden, "Status", true));
    EXPECT_TRUE(splitter.IsPartitionHidden(1));
    EXPECT_EQ(splitter.sizes()[1], 0);
    EXPECT_TRUE(request(panel, CSplitter::kSetHidden, "Status", false));
    EXPECT_FALSE(splitter.IsPartitionHidden(1));

    // Another type is taken and does nothing; a stranger is not listened to.
    const QList<double> kept = splitter.GetFractions();
    EXPECT_TRUE(request(panel, 7, "Fraction", 0.9));
    CPartitionObject stranger;
    EXPECT_FALSE(request(&stranger, CSplitter::kSetFraction, "Fraction", 0.9));
    EXPECT_FALSE(request(&stranger, CSplitter::kSetHidden, "Status", true));
    EXPECT_EQ(splitter.GetFractions(), kept);
    EXPECT_FALSE(splitter.IsPartitionHidden(1));
}

TEST(Splitter, CountsPartitionsAsWidgetsComeAndGo)
{
    SplitterFolderGuard folder;
    CSplitter splitter(nullptr, QStringLiteral("Count"));
    auto* a = new QLabel;
    auto* b = new QLabel;
    splitter.addWidget(a);
    splitter.addWidget(b);
    splitter.ApplyPartitions();
    EXPECT_EQ(splitter.GetPartitionCount(), 2) << "handles are not partitions";
    delete b;
    QApplication::processEvents();
    EXPECT_EQ(splitter.GetPartitionCount(), 1);
    EXPECT_EQ(splitter.GetFractions().size(), 2) << "the lists never shrink";
}

}  // namespace

// In the running program the application information can mark the settings read-only.
#include "App/TestApplication.h"
#include "Platform/FakeSpecialFolders.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/OwnProcessTest.h"

ZV_OWN_PROCESS_TEST(SplitterApp, ReadOnlySettingsWriteNothing)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT")));
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    QCoreApplication::processEvents();
    ASSERT_NE(app.window, nullptr);
    CSplitter::SetSplitterFolder(qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT") + "/SplitterPartitions");

    for (const bool readOnly : {true, false}) {
        app.GetApplicationInfo()->SetArg(QStringLiteral("ReadOnlySettings"), readOnly);
        const QString name = readOnly ? QStringLiteral("Kept") : QStringLiteral("Written");
        auto* splitter = new CSplitter(nullptr, name);
        ASSERT_TRUE(app.AddChild(splitter));
        splitter->SetPartition(0, 0.5);
        const QString path = splitter->GetFilePath();
        app.RemoveChild(splitter);
        EXPECT_EQ(QFile::exists(path), !readOnly) << path.toStdString();
    }
}
