// The properties block in both forms and the exchange of remembered values with the settings.
#include "ArchiveTestSupport.h"
#include "SmartObjectTestSupport.h"

#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CScramble.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QDataStream>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>

#include <algorithm>
#include <memory>
#include <vector>

using namespace archivetest;

namespace {

constexpr qint32 kGateMode = zv::KeyIdOf("ArcGateMode");
constexpr qint32 kRememberedRect = zv::KeyIdOf("ArcRememberedRect");
ZV_REGISTER_PROPERTY_KEY(kGateMode, "ArcGateMode", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kRememberedRect, "ArcRememberedRect", PropertyType::Rectangle, QRect());

// Records the changes announced to the object itself.
class RecordingLeaf : public CDumbObject
{
public:
    void OnPropertyChanged(CDataTransfer* packet) override
    {
        changes.append({packet->GetArg(QStringLiteral("PropID"))->toInt(),
                        packet->GetArg(QStringLiteral("NotifyControl"))->toInt()});
    }
    QList<QPair<qint32, qint32>> changes;
};

// A document of one CDumbObject named P whose properties block holds the given lines.
QByteArray XmlDocument(const QString& blockLines, int count)
{
    QString text = QStringLiteral(
                       "<?xml version='1.0' encoding='US-ASCII' standalone='yes' ?>\n<SerializedObject>\n"
                       " <Version>2</Version>\n <QT_Version>8</QT_Version>\n <ClassDefinition>\n"
                       "  <ClassID>0</ClassID>\n  <ClassName>CDumbObject</ClassName>\n  <ObjectName>P</ObjectName>\n"
                       "  <ObjectVersion>1</ObjectVersion>\n  <Properties>\n   <NumProperties>%1</NumProperties>\n")
                       .arg(count);
    text += blockLines;
    text += QStringLiteral("  </Properties>\n </ClassDefinition>\n</SerializedObject>\n");
    return text.toUtf8();
}

QString Entry(const QString& key, const QString& name, int type, const QString& value)
{
    return QStringLiteral("   <Property>\n    <Key>%1</Key>\n    <PropertyName>%2</PropertyName>\n    <Type>%3</Type>\n"
                          "    <Value>%4</Value>\n   </Property>\n")
        .arg(key, name)
        .arg(type)
        .arg(value);
}

class ArchiveProperties : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    QString PathOf(const QString& name) const { return temp.path() + QLatin1Char('/') + name; }

    int LoadXml(CDumbObject* object, const QByteArray& document)
    {
        const QString path = PathOf(QStringLiteral("block.xml"));
        EXPECT_TRUE(WriteAll(path, document));
        return LoadFile(object, path, CArchive::kXml);
    }

    QTemporaryDir temp;
};

TEST_F(ArchiveProperties, AnEmptyBlockIsThreeLinesAndReadingItClearsAllButMarkedValues)
{
    CDumbObject empty;
    for (const qint32 key : empty.GetStoredKeys())
        empty.RemoveProperty(key);
    const QString path = PathOf(QStringLiteral("empty.xml"));
    ASSERT_EQ(SaveFile(&empty, path, CArchive::kXml), 0);
    EXPECT_TRUE(QString::fromUtf8(ReadAll(path))
                    .contains(QStringLiteral("  <Properties>\n   <NumProperties>0</NumProperties>\n  </Properties>\n")));

    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(kNotifying))
        descriptor->notifyChanges = true;
    RecordingLeaf object;
    object.SetStringProperty(kText, QStringLiteral("old"), CPropertyManager::kSilent);
    object.SetIntProperty(kNotifying, 9, CPropertyManager::kSilent);
    object.SetIntProperty(CDumbObject::kSmartSystemTypeKey, 3, CPropertyManager::kSilent);
    ASSERT_EQ(LoadFile(&object, path, CArchive::kXml), 0);
    EXPECT_FALSE(object.HasProperty(kText));
    EXPECT_FALSE(object.HasProperty(kNotifying));
    EXPECT_EQ(object.GetIntProperty(CDumbObject::kSmartSystemTypeKey), 3);
    // The removal of a notifying key's value is announced as a loaded change.
    const QPair<qint32, qint32> removal{kNotifying, qint32(CPropertyManager::kNotifyLoaded)};
    EXPECT_TRUE(object.changes.contains(removal));
}

TEST_F(ArchiveProperties, XmlValuesAreTakenByNameAndConvertedToTheirKeys)
{
    QString lines;
    lines += Entry(QStringLiteral("5"), QStringLiteral("Color"), 10, QStringLiteral("r: 1 g: 2 b: 3"));
    lines += Entry(QStringLiteral("1"), QStringLiteral("NoSuchKeyAnywhere"), 10, QStringLiteral("dropped"));
    lines += Entry(QStringLiteral("2"), QStringLiteral("SmartSystemType"), 2, QStringLiteral("7"));
    lines += Entry(QStringLiteral("3"), QStringLiteral("ArcInt"), 10, QStringLiteral("12"));
    lines += Entry(QStringLiteral("3"), QStringLiteral("ArcLine"), 10, QStringLiteral("abc"));
    lines += Entry(QStringLiteral("4"), QStringLiteral("ArcAny"), 6, QStringLiteral("2.5"));
    lines += Entry(QStringLiteral("4"), QStringLiteral("ArcFile"), 10, QStringLiteral("first"));
    lines += Entry(QStringLiteral("4"), QStringLiteral("ArcFile"), 10, QStringLiteral("second wins"));
    lines += Entry(QStringLiteral("4"), QStringLiteral("ArcText"), 10, QStringLiteral("a[n]b[r]c"));
    lines += Entry(QStringLiteral("4"), QStringLiteral("ArcPassword"), 10, CScramble::Scramble(QStringLiteral("Secret pass 42")));
    lines += Entry(QStringLiteral("4"), QStringLiteral("ArcWeb"), 10, QStringLiteral("a &amp; b"));
    CDumbObject object;
    object.SetIntProperty(CDumbObject::kSmartSystemTypeKey, 3, CPropertyManager::kSilent);
    ASSERT_EQ(LoadXml(&object, XmlDocument(lines, 11)), 0);

    struct Case
    {
        const char* what;
        qint32 key;
        QVariant value;
    };
    const Case cases[] = {
        {"Key line ignored", CDumbObject::kColorKey, QVariant(0xFF010203u)},
        {"system mark keeps own value", CDumbObject::kSmartSystemTypeKey, QVariant(3)},
        {"text of a number", kInt, QVariant(12)},
        {"text that is no number", kLine, QVariant(0)},
        {"any value keeps the type read", kAny, QVariant(2.5)},
        {"later entry wins", kFile, QVariant(QStringLiteral("second wins"))},
        {"line breaks", kText, QVariant(QStringLiteral("a\nb\rc"))},
        {"password unscrambled", kPassword, QVariant(QStringLiteral("Secret pass 42"))},
        {"entities", kWeb, QVariant(QStringLiteral("a & b"))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(object.GetPropertyValue(c.key), c.value) << c.what;
        EXPECT_EQ(object.GetPropertyValue(c.key).typeId(), c.value.typeId()) << c.what;
    }
    EXPECT_FALSE(object.HasProperty(CPropertyManager::KeyNameToId(QStringLiteral("NoSuchKeyAnywhere"))));

    // With Type 10 the value of any type reads as text.
    CDumbObject second;
    ASSERT_EQ(LoadXml(&second, XmlDocument(Entry(QStringLiteral("0"), QStringLiteral("ArcAny"), 10, QStringLiteral("2.5")), 1)), 0);
    EXPECT_EQ(second.GetPropertyValue(kAny), QVariant(QStringLiteral("2.5")));
}

TEST_F(ArchiveProperties, BinaryValuesOfAnotherTypeAreConvertedOrFallBackToTheDefault)
{
    struct Case
    {
        qint32 key;
        QVariant stored;
        QVariant read;
    };
    const Case cases[] = {
        {kInt, QVariant(QStringLiteral("12")), QVariant(12)},
        {kLine, QVariant(QStringLiteral("abc")), QVariant(1)},  // the registered default
        {kReal, QVariant(7), QVariant(7.0)},
        {kAny, QVariant(7), QVariant(7)},  // any value: as stored
        // A style no painter draws, which painting would cast to its enumeration, is the default.
        {kFill, QVariant(1298755175), QVariant(1)},
        {kFill, QVariant(-1), QVariant(1)},
        {kFill, QVariant(int(Qt::TexturePattern)), QVariant(int(Qt::TexturePattern))},
        {kLine, QVariant(int(Qt::CustomDashLine) + 1), QVariant(1)},
        {kLine, QVariant(int(Qt::CustomDashLine)), QVariant(int(Qt::CustomDashLine))},
    };
    for (const Case& c : cases) {
        CDumbObject source;
        KeepOnlyName(&source);
        source.SetVariantProperty(c.key, c.stored, CPropertyManager::kSilent);
        CDumbObject target;
        ASSERT_EQ(LoadBytes(&target, SaveBytes(&source)), 0);
        EXPECT_EQ(target.GetPropertyValue(c.key), c.read) << c.stored.toString().toStdString();
        EXPECT_EQ(target.GetPropertyValue(c.key).typeId(), c.read.typeId()) << c.stored.toString().toStdString();
    }
}

TEST_F(ArchiveProperties, EveryTypeCodeRoundTripsInBothForms)
{
    QByteArray manyBytes;
    for (int i = 0; i < 200; ++i)
        manyBytes.append(char(i * 7));
    // More than the stream reads at a time on its own.
    QByteArray megabytes(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < megabytes.size(); ++i)
        megabytes[i] = char((i * 131) >> 3);
    QFont font(QStringLiteral("DejaVu Sans"), 11, QFont::Bold, true);
    font.setUnderline(true);
    struct Case
    {
        const char* what;
        qint32 key;
        QVariant value;
        bool xml;  // the XML text form keeps it
    };
    const Case cases[] = {
        {"text", kText, QVariant(QStringLiteral("Text with \u00e9 and <&>")), true},
        {"integer", kInt, QVariant(-2147483647 - 1), true},
        {"switch", kSwitch, QVariant(true), true},
        {"unsigned", kUInt, QVariant(4294967295u), true},
        {"real", kReal, QVariant(-1.0 / 3.0), true},
        {"rectangle", kRect, QVariant(QRect(-5, 6, 70, 80)), true},
        {"point", kPoint, QVariant(QPoint(-1, 2)), true},
        {"real rectangle", kRectF, QVariant(QRectF(-1.5, 2.25, 3.0, 4.5)), true},
        {"real point", kPointF, QVariant(QPointF(0.1, -0.2)), true},
        {"colour with alpha", kColour, QVariant(0x40FF8000u), true},
        {"file path", kFile, QVariant(QStringLiteral("/data/a b/c.fcs")), true},
        {"font", kFont, QVariant(font), true},
        {"line style", kLine, QVariant(3), true},
        {"fill style", kFill, QVariant(0), true},
        {"password", kPassword, QVariant(QStringLiteral("Secret pass 42")), true},
        {"any value, real", kAny, QVariant(0.125), true},
        {"any value, list", kAny, QVariant(QVariantList{1, QStringLiteral("two"), QVariantList{3.5}}), false},
        {"any value, text list", kAny, QVariant(QStringList{QStringLiteral("a"), QString()}), false},
        {"choice", kChoice, QVariant(4), true},
        {"real size", kSizeF, QVariant(QSizeF(2.5, 0.75)), true},
        {"bytes", kBytes, QVariant(manyBytes), true},
        {"empty bytes", kBytes, QVariant(QByteArray()), true},
        {"megabytes", kBytes, QVariant(megabytes), false},
        {"web address", kWeb, QVariant(QStringLiteral("https://example.org/?q='x'")), true},
        {"64-bit integer", kInt64, QVariant(qlonglong(-9000000000000000000LL)), true},
        {"64-bit unsigned", kUInt64, QVariant(qulonglong(18446744073709551615ULL)), true},
    };
    for (const Case& c : cases) {
        CDumbObject source;
        KeepOnlyName(&source);
        source.SetVariantProperty(c.key, c.value, CPropertyManager::kSilent);

        CDumbObject fromBinary;
        ASSERT_EQ(LoadBytes(&fromBinary, SaveBytes(&source)), 0) << c.what;
        EXPECT_EQ(fromBinary.GetPropertyValue(c.key), c.value) << c.what;
        EXPECT_EQ(fromBinary.GetPropertyValue(c.key).typeId(), c.value.typeId()) << c.what;
        if (!c.xml)
            continue;
        const QString path = PathOf(QStringLiteral("value.xml"));
        ASSERT_EQ(SaveFile(&source, path, CArchive::kXml), 0) << c.what;
        CDumbObject fromXml;
        ASSERT_EQ(LoadFile(&fromXml, path, CArchive::kXml), 0) << c.what;
        EXPECT_EQ(fromXml.GetPropertyValue(c.key), c.value) << c.what;
        EXPECT_EQ(fromXml.GetPropertyValue(c.key).typeId(), c.value.typeId()) << c.what;
    }
}

TEST_F(ArchiveProperties, PasswordsAreScrambledInBothForms)
{
    const QString secret = QStringLiteral("Secret pass 42");
    CDumbObject source;
    KeepOnlyName(&source);
    source.SetStringProperty(kPassword, secret, CPropertyManager::kSilent);

    const QString path = PathOf(QStringLiteral("pw.xml"));
    ASSERT_EQ(SaveFile(&source, path, CArchive::kXml), 0);
    const QString xml = QString::fromUtf8(ReadAll(path));
    EXPECT_FALSE(xml.contains(secret));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Value>") + CScramble::Scramble(secret) + QStringLiteral("</Value>")));

    const QByteArray binary = SaveBytes(&source);
    const auto utf16 = [](const QString& text) {
        QByteArray bytes;
        for (const QChar c : text)
            bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return bytes;
    };
    EXPECT_FALSE(binary.contains(utf16(secret)));
    EXPECT_TRUE(binary.contains(utf16(CScramble::Scramble(secret))));
}

// --- Settings exchange -------------------------------------------------------------------------------

// An object whose gate mode, rectangle and password are remembered in the settings.
// A byte-array value written from a source gives the very bytes of the value written whole, in
// its place among the other values, into a file, into memory and in XML; a source that fails
// fails the save with the write error and leaves the file as it was.
TEST_F(ArchiveProperties, AByteArrayWrittenFromASourceIsTheValueWrittenWhole)
{
    for (const qsizetype size : {qsizetype(0), qsizetype(5000), qsizetype(700001)}) {
        SCOPED_TRACE(size);
        QByteArray value(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            value[i] = char((i * 37) >> 2);
        // Pieces of uneven sizes, the last one short.
        const CArchive::ByteSource source = [&value](const CArchive::ByteSink& sink) {
            for (qsizetype at = 0, piece = 1; at < value.size(); at += piece, piece = piece * 3 + 1) {
                if (!sink(value.constData() + at, std::min(piece, value.size() - at)))
                    return false;
            }
            return true;
        };
        const auto fill = [](CDumbObject& object, const QByteArray& bytes) {
            KeepOnlyName(&object);
            object.SetStringProperty(kText, QStringLiteral("before"), CPropertyManager::kSilent);
            object.SetByteArrayProperty(kBytes, bytes, CPropertyManager::kSilent);
            object.SetIntProperty(kInt64, 64, CPropertyManager::kSilent);
        };
        CDumbObject whole;
        fill(whole, value);
        CDumbObject sourced;
        fill(sourced, QByteArray());
        const auto writeSourced = [&](CArchive* archive) {
            archive->SetPropertySource(&sourced, kBytes, source);
            WriteObject(archive, &sourced);
            EXPECT_FALSE(archive->HasPropertySources()) << "the block took the source";
        };

        std::vector<int> formats{CArchive::kBinary};
        if (size <= 5000)
            formats.push_back(CArchive::kXml);
        for (const int format : formats) {
            SCOPED_TRACE(format);
            const QString wholePath = PathOf(QStringLiteral("whole"));
            const QString sourcedPath = PathOf(QStringLiteral("sourced"));
            ASSERT_EQ(SaveFile(&whole, wholePath, format), 0);
            const auto saveSourced = [&] {
                writeSourced(CArchive::BeginArchive(CArchive::kStoring, sourcedPath, format));
            };
            ASSERT_EQ(RunArchive(saveSourced), 0);
            EXPECT_TRUE(ReadAll(sourcedPath) == ReadAll(wholePath));
        }
        QByteArray inMemory;
        ASSERT_EQ(RunArchive([&] { writeSourced(CArchive::BeginMemoryArchive(CArchive::kStoring, &inMemory)); }), 0);
        EXPECT_TRUE(inMemory == SaveBytes(&whole));
        CDumbObject read;
        ASSERT_EQ(LoadBytes(&read, inMemory), 0);
        EXPECT_TRUE(read.GetByteArrayProperty(kBytes) == value);
    }

    const QString path = PathOf(QStringLiteral("kept"));
    CDumbObject object;
    KeepOnlyName(&object);
    object.SetByteArrayProperty(kBytes, QByteArray(), CPropertyManager::kSilent);
    ASSERT_EQ(SaveFile(&object, path, CArchive::kBinary), 0);
    const QByteArray kept = ReadAll(path);
    const int code = RunArchive([&] {
        CArchive* archive = CArchive::BeginArchive(CArchive::kStoring, path, CArchive::kBinary);
        archive->SetPropertySource(&object, kBytes, [](const CArchive::ByteSink& sink) {
            const QByteArray piece(100000, 'x');
            return sink(piece.constData(), piece.size()) && false;
        });
        WriteObject(archive, &object);
    });
    EXPECT_EQ(code, CSerializeError::kWriteFailed);
    EXPECT_TRUE(ReadAll(path) == kept);
}

class RememberingLeaf : public CDumbObject
{
public:
    RememberingLeaf() : CDumbObject(QStringLiteral("C"), QString())
    {
        for (const qint32 key : {kGateMode, kRememberedRect, kPassword})
            AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->remembered = true;
    }
};

class SettingsExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        info.SetArg(CAppInfo::kAppShortName, QStringLiteral("ArchiveTest"));
        info.SetArg(CAppInfo::kAppSettingsPath, temp.path() + QStringLiteral("/settings/"));
        root.answers.insert(treetest::kApplicationRequestBase + 7, ObjectAddress(&info));
        branch = root.AddChild(new CSmartObject(QStringLiteral("B"), QString()));
    }

    RememberingLeaf* AddLeaf()
    {
        auto* leaf = new RememberingLeaf;
        static_cast<CSmartObject*>(branch)->AddChild(leaf);
        return leaf;
    }

    QTemporaryDir temp;
    CAppInfo info;
    treetest::CTestRoot root;
    CDumbObject* branch = nullptr;
};

TEST_F(SettingsExchange, RememberedValuesLiveUnderThePathAndTheKeyName)
{
    RememberingLeaf* leaf = AddLeaf();
    leaf->SetIntProperty(kGateMode, 3, CPropertyManager::kSilent);
    leaf->ExchangeSettings(false, QString());
    EXPECT_EQ(info.ReadAppSetting(QStringLiteral("/B/C/_ArcGateMode"), QVariant(), false).toInt(), 3);

    // A new object at the same place takes the value when it makes its links.
    static_cast<CSmartObject*>(branch)->DeleteChild(leaf, false, false);
    RememberingLeaf* again = AddLeaf();
    EXPECT_EQ(again->GetIntProperty(kGateMode), 3);

    // A stored text that is no rectangle leaves the property as it is.
    const QRect rect(1, 2, 3, 4);
    again->SetRectProperty(kRememberedRect, rect, CPropertyManager::kSilent);
    info.WriteAppSetting(QStringLiteral("/B/C/_ArcRememberedRect"), QStringLiteral("not a rectangle"), false);
    again->ExchangeSettings(true, QString());
    EXPECT_EQ(again->GetRectProperty(kRememberedRect), rect);
}

TEST_F(SettingsExchange, ExportAndImportGoThroughTheOtherFileWithoutPasswords)
{
    CTestLogSink log;
    RememberingLeaf* leaf = AddLeaf();
    leaf->SetIntProperty(kGateMode, 5, CPropertyManager::kSilent);
    leaf->SetStringProperty(kPassword, QStringLiteral("Secret pass 42"), CPropertyManager::kSilent);
    const QString exportFolder = temp.path() + QStringLiteral("/export/");

    CDataTransfer packet;
    packet.SetArg(QStringLiteral("OtherSettingsPath"), exportFolder);
    leaf->OnNotify(&root, SAVE_SETTINGS, 0, &packet);
    // Saving without another path writes the program's own settings.
    leaf->OnNotify(&root, SAVE_SETTINGS, 0, nullptr);
    const QString exportFile = info.ExportStoreFile();
    info.SetExportSettingsFolder(QString());  // closes the export store, which writes its file
    const QByteArray exported = ReadAll(exportFile);
    ASSERT_FALSE(exported.isEmpty()) << exportFile.toStdString();
    EXPECT_TRUE(exported.contains("ArcGateMode"));
    EXPECT_FALSE(exported.contains("ArcPassword"));
    EXPECT_FALSE(exported.contains("Secret"));
    EXPECT_EQ(info.ReadAppSetting(QStringLiteral("/B/C/_ArcGateMode"), QVariant(), false).toInt(), 5);
    for (const auto& line : log.Lines())
        EXPECT_FALSE(line.text.contains(QStringLiteral("Secret"))) << line.text.toStdString();

    // Loading without another path does nothing; with one it imports.
    leaf->SetIntProperty(kGateMode, 0, CPropertyManager::kSilent);
    leaf->OnNotify(&root, LOAD_SETTINGS, 0, nullptr);
    EXPECT_EQ(leaf->GetIntProperty(kGateMode), 0);
    leaf->OnNotify(&root, LOAD_SETTINGS, 0, &packet);
    EXPECT_EQ(leaf->GetIntProperty(kGateMode), 5);
}

}  // namespace
