// The method library: its names, the listing of the library's method folders, the newest method,
// the version file of a method folder and the manager's keys.

#include "StateModel/Methods/MethodLibraryFixture.h"
#include "StateModel/Methods/MethodVersionFile.h"
#include "StateModel/Methods/ZV_MethodManager.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteMethodText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

QByteArray ReadMethodText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the modification time of a file or folder.
void SetModifiedTime(const QString& path, const QDateTime& time)
{
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(time.toSecsSinceEpoch());
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0), 0) << path.toStdString();
}

class MethodLibrary : public methodtest::MethodLibraryFixture
{
};

}  // namespace

TEST(MethodNames, FixedNamesAndTheDefaultMethodOfAWorkSpace)
{
    EXPECT_EQ(GetMethodTerm(), "Project");
    EXPECT_EQ(GetMethodLibraryTitle(), "Project Library");
    EXPECT_EQ(GetMethodsSectionName(), "Projects");
    EXPECT_EQ(GetVersionFileName(), "ProjectVersion.xml");
    EXPECT_EQ(GetFittedModelsFolderName(), "Fitted Models");
    EXPECT_EQ(GetGraphicsFolderName(), "Graphics");
    EXPECT_EQ(GetPdfReportsFolderName(), "PDF Reports");
    EXPECT_EQ(GetDefaultMethodFileIn("C:/WS/"), "C:/WS/Project Library/Default.zvm");
}

TEST(MethodNames, ReadOnlyMarkIsAddedAndStrippedOnlyAtTheFront)
{
    EXPECT_EQ(PrefixModifiedMark("Base", true), "*Base");
    EXPECT_EQ(PrefixModifiedMark("Base", false), "Base");
    EXPECT_EQ(StripLeadingAsterisk("*Base"), "Base");
    EXPECT_EQ(StripLeadingAsterisk("Base*"), "Base*");
    EXPECT_EQ(StripLeadingAsterisk("**Base"), "*Base");
    EXPECT_EQ(StripLeadingAsterisk(""), "");
}

TEST_F(MethodLibrary, MethodFolderNeedsAnExistingPathEndingInTheExtension)
{
    const QString method = MakeMethod("A.zvm");
    EXPECT_TRUE(IsMethodFolder(method));
    EXPECT_TRUE(IsMethodFolder(method + "/"));
    EXPECT_TRUE(IsMethodFolder(method + "\\"));
    // The extension in any case names a method when that very folder exists; on this system
    // A.ZVM beside A.zvm is another folder, which does not exist.
    MakeMethod("B.ZVM");
    EXPECT_TRUE(IsMethodFolder(library + "B.ZVM"));
    EXPECT_FALSE(IsMethodFolder(library + "A.ZVM"));
    EXPECT_FALSE(IsMethodFolder(library + "Missing.zvm"));
    EXPECT_FALSE(IsMethodFolder(MakeMethod("C")));
    WriteMethodText(library + "File.zvm", "a file, not a method");
    EXPECT_FALSE(IsMethodFolder(library + "File.zvm"));
}

TEST_F(MethodLibrary, ListingTakesOnlyMethodFoldersAndStripsEveryExtension)
{
    MakeMethod("Alpha.zvm");
    WriteMethodText(library + "B.zvm", "a file, not a method");
    MakeMethod("C");
    MakeMethod("X.ZVM");
    MakeMethod("b.zvm.zvm");

    QStringList names;
    QList<bool> readOnly;
    manager.ListLibraryMethods(names, readOnly);
    EXPECT_EQ(names, (QStringList{"Alpha", "b", "X"}));
    EXPECT_EQ(readOnly, (QList<bool>{false, false, false}));
    // Every listed method got its version file; the other entries none.
    for (const char* folder : {"Alpha.zvm", "X.ZVM", "b.zvm.zvm"})
        EXPECT_TRUE(QFileInfo::exists(library + folder + "/ProjectVersion.xml")) << folder;
    EXPECT_FALSE(QFileInfo::exists(library + "C/ProjectVersion.xml"));

    // The lists are replaced, not extended.
    names = QStringList{"stale"};
    readOnly = {true};
    manager.ListLibraryMethods(names, readOnly);
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(readOnly.size(), 3);
}

TEST_F(MethodLibrary, ListingCarriesTheReadOnlyModeAndFollowsTheSortOption)
{
    const QString older = MakeMethod("Alpha.zvm");
    const QString newer = MakeMethod("Beta.zvm");
    WriteMethodText(older + "/ProjectVersion.xml",
              "<?xml version=\"1.0\"?><ProjectProperties><Version>4</Version><Mode>ReadOnly</Mode></ProjectProperties>");
    SetModifiedTime(older, QDateTime::currentDateTime().addDays(-2));
    SetModifiedTime(newer, QDateTime::currentDateTime().addDays(-1));

    QStringList names;
    QList<bool> readOnly;
    manager.ListLibraryMethods(names, readOnly);
    EXPECT_EQ(names, (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(readOnly, (QList<bool>{true, false}));

    manager.SetIntProperty(CZV_MethodManager::kMethodSortKey, CZV_MethodManager::kSortByTime, CPropertyManager::kSilent);
    // Listing wrote a version file into Beta: its time is set again afterwards.
    SetModifiedTime(older, QDateTime::currentDateTime().addDays(-2));
    SetModifiedTime(newer, QDateTime::currentDateTime().addDays(-1));
    manager.ListLibraryMethods(names, readOnly);
    EXPECT_EQ(names, (QStringList{"Beta", "Alpha"}));
    EXPECT_EQ(readOnly, (QList<bool>{false, true}));
}

TEST_F(MethodLibrary, NewestMethodIsTheLastModifiedMethodFolder)
{
    EXPECT_EQ(manager.FindNewestMethod(), QString());
    const QString first = MakeMethod("First.zvm");
    const QString second = MakeMethod("Second.zvm");
    const QString notMethod = MakeMethod("Other");
    SetModifiedTime(first, QDateTime::currentDateTime().addSecs(-60));
    SetModifiedTime(second, QDateTime::currentDateTime().addSecs(-120));
    SetModifiedTime(notMethod, QDateTime::currentDateTime());
    EXPECT_EQ(manager.FindNewestMethod().toStdString(), QFileInfo(first).absoluteFilePath().toStdString());

    manager.SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, root.path() + "/Missing/",
                              CPropertyManager::kSilent);
    EXPECT_EQ(manager.FindNewestMethod(), QString());
    QStringList names{"stale"};
    QList<bool> flags{true};
    manager.ListLibraryMethods(names, flags);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(flags.isEmpty());
}

TEST_F(MethodLibrary, NewFolderGetsAVersionFileWithTheManagersVersion)
{
    const QString method = MakeMethod("New.zvm");
    qint32 version = -5;
    bool readOnly = true;
    ASSERT_TRUE(manager.ReadMethodVersion(method, version, readOnly));
    EXPECT_EQ(version, 1);
    EXPECT_FALSE(readOnly);
    const QByteArray text = ReadMethodText(method + "/ProjectVersion.xml");
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<ProjectProperties>\n    <Version>1</Version>\n    <Mode>Writeable</Mode>\n</ProjectProperties>"))
        << text.toStdString();

    // A later manager version is written only into new files.
    manager.SetIntProperty(CZV_MethodManager::kMethodVersionKey, 7, CPropertyManager::kSilent);
    ASSERT_TRUE(manager.ReadMethodVersion(method, version, readOnly));
    EXPECT_EQ(version, 1);
    const QString other = MakeMethod("Other.zvm");
    ASSERT_TRUE(manager.ReadMethodVersion(other, version, readOnly));
    EXPECT_EQ(version, 7);
}

TEST_F(MethodLibrary, OldTextFileIsConvertedOnce)
{
    const QString method = MakeMethod("Old.zvm");
    WriteMethodText(method + "/Version.txt", "3\nthis one is readonly\n");
    qint32 version = 0;
    bool readOnly = false;
    ASSERT_TRUE(manager.ReadMethodVersion(method, version, readOnly));
    EXPECT_EQ(version, 3);
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(QFileInfo::exists(method + "/Version.txt"));
    EXPECT_TRUE(ReadMethodText(method + "/ProjectVersion.xml").contains("<Mode>ReadOnly</Mode>"));

    EXPECT_TRUE(ReadMethodText(method + "/ProjectVersion.xml").contains("<Version>3</Version>"));

    // The converted file keeps the version the text file held.
    readOnly = false;
    ASSERT_TRUE(manager.ReadMethodVersion(method, version, readOnly));
    EXPECT_EQ(version, 3);
    EXPECT_TRUE(readOnly);

    // With both files the text file is read and deleted, then the XML file's values win.
    WriteMethodText(method + "/Version.txt", "9\n\n");
    ASSERT_TRUE(manager.ReadMethodVersion(method, version, readOnly));
    EXPECT_EQ(version, 3);
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(QFileInfo::exists(method + "/Version.txt"));
}

namespace {

// A version file laid out exactly as the writer lays it out, with the texts given.
#define WRITTEN_LAYOUT(version, mode)                                                                           \
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<ProjectProperties>\n    <Version>" version \
    "</Version>\n    <Mode>" mode "</Mode>\n</ProjectProperties>\n"

struct VersionFileCase
{
    const char* name;
    const char* text;
    qint32 version;
    bool readOnly;
};

void PrintTo(const VersionFileCase& value, std::ostream* out) { *out << value.name; }

class VersionFileReading : public ::testing::TestWithParam<VersionFileCase>
{
};

}  // namespace

TEST_P(VersionFileReading, ReadsLenientlyAndKeepsWhatCameBeforeAFault)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteMethodText(folder.path() + "/ProjectVersion.xml", GetParam().text);
    qint32 version = -1;
    bool readOnly = false;
    ASSERT_TRUE(zv::method::ReadVersionFile(folder.path(), 1, version, readOnly));
    EXPECT_EQ(version, GetParam().version);
    EXPECT_EQ(readOnly, GetParam().readOnly);
}

INSTANTIATE_TEST_SUITE_P(
    MethodVersionFile, VersionFileReading,
    ::testing::Values(
        VersionFileCase{"AnyCaseOfNames", "<projectproperties><version>5</version><MODE>readonly</MODE></projectproperties>", 5,
                        true},
        VersionFileCase{"ReadOnlyNeedsOneWord", "<ProjectProperties><Version>2</Version><Mode>Read Only</Mode></ProjectProperties>",
                        2, false},
        VersionFileCase{"VersionNotANumber", "<ProjectProperties><Version>abc</Version></ProjectProperties>", 0, false},
        VersionFileCase{"VersionBeyond32Bits", "<ProjectProperties><Version>2147483648</Version></ProjectProperties>", 0,
                        false},
        VersionFileCase{"ExtraElementsIgnored",
                        "<ProjectProperties><Owner>me</Owner><Version>6</Version><Mode>ReadOnly</Mode></ProjectProperties>",
                        6, true},
        VersionFileCase{"NestedInAnotherRoot",
                        "<Root><ProjectProperties><Version>8</Version><Mode>ReadOnly</Mode></ProjectProperties></Root>", 8,
                        true},
        VersionFileCase{"MalformedAfterTheValues",
                        "<ProjectProperties><Version>4</Version><Mode>ReadOnly</Mode><Bad x=></ProjectProperties>", 4,
                        true},
        VersionFileCase{"NoPropertiesElement", "<Other><Version>4</Version></Other>", 1, false},
        // The layout the writer gives, with values it never writes: read as any other file.
        VersionFileCase{"WrittenLayoutBeyond32Bits", WRITTEN_LAYOUT("2147483648", "ReadOnly"), 0, true},
        VersionFileCase{"WrittenLayoutNumberThenText", WRITTEN_LAYOUT("5x", "Writeable"), 0, false},
        VersionFileCase{"WrittenLayoutSignedAndPadded", WRITTEN_LAYOUT(" +0012 ", "Writeable"), 12, false},
        VersionFileCase{"WrittenLayoutModeInCapitals", WRITTEN_LAYOUT("3", "READONLY"), 3, true},
        VersionFileCase{"WrittenLayoutOtherMode", WRITTEN_LAYOUT("3", "ReadOnlyX"), 3, false},
        VersionFileCase{"WrittenLayoutEmptyVersion", WRITTEN_LAYOUT("", "ReadOnly"), 0, true},
        VersionFileCase{"WrittenLayoutWindowsLineEnds",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<ProjectProperties>\r\n"
                        "    <Version>-4</Version>\r\n    <Mode>ReadOnly</Mode>\r\n</ProjectProperties>\r\n",
                        -4, true},
        VersionFileCase{"WrittenLayoutThenMore", WRITTEN_LAYOUT("6", "ReadOnly") "<!-- kept -->\n", 6, true}),
    [](const ::testing::TestParamInfo<VersionFileCase>& info) { return std::string(info.param.name); });

TEST(MethodVersionFile, WrittenValuesReadBackAtTheEndsOfTheirRange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const qint32 written : {std::numeric_limits<qint32>::min(), -1, 0, 7, std::numeric_limits<qint32>::max()}) {
        for (const bool writtenReadOnly : {false, true}) {
            ASSERT_TRUE(zv::method::WriteVersionFile(folder.path(), written, writtenReadOnly));
            qint32 version = 1;
            bool readOnly = !writtenReadOnly;
            ASSERT_TRUE(zv::method::ReadVersionFile(folder.path(), 1, version, readOnly));
            EXPECT_EQ(version, written);
            EXPECT_EQ(readOnly, writtenReadOnly) << written;
        }
    }
}

TEST(MethodVersionFile, FolderThatCannotTakeTheFileFails)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString method = folder.path() + "/Locked.zvm";
    ASSERT_TRUE(QDir().mkpath(method));
    QFile::setPermissions(method, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::access(method.toLocal8Bit().constData(), W_OK) == 0) {
        QFile::setPermissions(method, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the folder stays writable for this user (root), so the failure cannot be made";
    }
    qint32 version = 0;
    bool readOnly = false;
    EXPECT_FALSE(zv::method::ReadVersionFile(method, 1, version, readOnly));
    EXPECT_FALSE(QFileInfo::exists(method + "/ProjectVersion.xml"));
    QFile::setPermissions(method, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(MethodManager, KeysAndPropertyList)
{
    struct Key
    {
        qint32 id;
        const char* name;
        qint32 type;
        QVariant defaultValue;
    };
    const Key keys[] = {
        {CZV_MethodManager::kMethodLibraryPathwayKey, "MethodLibraryPathway", 11, QString()},
        {CZV_MethodManager::kArchivedMethodsPathwayKey, "ArchivedMethodsPathway", 11, QString()},
        {CZV_MethodManager::kCurrentMethodPathwayKey, "CurrentMethodPathway", 11, QString()},
        {CZV_MethodManager::kCurrentMethodNameKey, "CurrentMethodName", 0, QString()},
        {CZV_MethodManager::kMethodSortKey, "MethodSort", 17, 0},
        {CZV_MethodManager::kMethodVersionKey, "MethodVersion", 1, 1},
        {CZV_MethodManager::kLastNewMethodTemplateKey, "LastNewMethodTemplate", 0, QString()},
        {CZV_MethodManager::kLastArchiveMethodPathKey, "LastArchiveMethodPath", 0, QString()},
        {CZV_MethodManager::kIsReadOnlyMethodKey, "IsReadOnlyMethod", 2, false},
        {CZV_MethodManager::kCompactFCSFileReplaceKey, "CompactFCSFileReplace", 2, true},
    };
    CZV_MethodManager manager(QStringLiteral("Project Manager"), QString());
    for (const Key& key : keys) {
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key.id);
        ASSERT_NE(descriptor, nullptr) << key.name;
        EXPECT_EQ(descriptor->keyName, QString::fromLatin1(key.name));
        EXPECT_EQ(descriptor->typeCode, key.type) << key.name;
        EXPECT_EQ(descriptor->defaultValue, key.defaultValue) << key.name;
        EXPECT_EQ(manager.GetPropertyValue(key.id), key.defaultValue) << key.name;
    }
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CZV_MethodManager::kMethodLibraryPathwayKey)->alias,
              "Project Library Path");
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CZV_MethodManager::kCurrentMethodNameKey)->prompt,
              "Currently active project name.");
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CZV_MethodManager::kLastNewMethodTemplateKey)->prompt,
              "Project last used to create a new template.");

    struct Row
    {
        qint32 id;
        qint32 lockState;
        bool remembered;
    };
    const QList<Row> expected{
        {CZV_MethodManager::kMethodLibraryPathwayKey, CEditPropertyItem::Unlocked, false},
        {CZV_MethodManager::kArchivedMethodsPathwayKey, CEditPropertyItem::Unlocked, false},
        {CZV_MethodManager::kCurrentMethodPathwayKey, CEditPropertyItem::Unlocked, true},
        {CZV_MethodManager::kCurrentMethodNameKey, CEditPropertyItem::Unlocked, true},
        {CZV_MethodManager::kMethodSortKey, CEditPropertyItem::Unlocked, false},
        {CZV_MethodManager::kMethodVersionKey, CEditPropertyItem::Locked, false},
        {CZV_MethodManager::kLastNewMethodTemplateKey, CEditPropertyItem::Hidden, true},
        {CZV_MethodManager::kLastArchiveMethodPathKey, CEditPropertyItem::Hidden, true},
    };
    const QList<CEditPropertyItem*>& items = manager.GetPropertyItems();
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->propertyId, expected[i].id) << i;
        EXPECT_EQ(items[i]->lockState, expected[i].lockState) << i;
        EXPECT_EQ(items[i]->remembered, expected[i].remembered) << i;
    }
    EXPECT_EQ(manager.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kDeletable);
}
