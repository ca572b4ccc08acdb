// The archive's stream forms: item lines, the XML and BINARY fixtures, the errors of damaged and
// crafted streams, the single active archive and safe saving.
#include "ArchiveTestSupport.h"

#include "SmartSystem/CSmartObject.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <QtGui/QPolygon>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace archivetest;

namespace {

// --- Bytes written by hand, most significant byte first ---------------------------------------

void Be16(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
}

void Be32(QByteArray& bytes, quint32 value)
{
    Be16(bytes, quint16(value >> 16));
    Be16(bytes, quint16(value & 0xFFFF));
}

void Be64(QByteArray& bytes, quint64 value)
{
    Be32(bytes, quint32(value >> 32));
    Be32(bytes, quint32(value & 0xFFFFFFFFu));
}

// A string: its byte count, then UTF-16 code units.
void Utf16(QByteArray& bytes, const QString& text)
{
    Be32(bytes, quint32(text.size() * 2));
    for (const QChar c : text)
        Be16(bytes, c.unicode());
}

// Header and the class definition of a CDumbObject named P.
QByteArray HeaderAndLeafDefinition()
{
    QByteArray bytes;
    Be16(bytes, 2);
    Be16(bytes, 8);
    Be32(bytes, 0xCDCD0000u);
    Be32(bytes, quint32(zv::ClassIdOf("CDumbObject")));
    Utf16(bytes, QStringLiteral("P"));
    Be16(bytes, 1);
    return bytes;
}

std::unique_ptr<CDumbObject> NewLeafP()
{
    auto leaf = std::make_unique<CDumbObject>(QStringLiteral("P"), QString());
    KeepOnlyName(leaf.get());
    return leaf;
}

QByteArray FixtureXml()
{
    return ReadAll(FixturePath(QStringLiteral("three_objects.xml")));
}

class ArchiveFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    QString PathOf(const QString& name) const { return temp.path() + QLatin1Char('/') + name; }

    QTemporaryDir temp;
};

// --- Item lines --------------------------------------------------------------------------------

TEST(ArchiveItems, TextItemsEscapeAndReadBack)
{
    struct Case
    {
        QString text;
        QString line;  // without indentation
        QString readBack;
    };
    const Case cases[] = {
        {QStringLiteral("plain"), QStringLiteral("<V>plain</V>\n"), QStringLiteral("plain")},
        {QStringLiteral("<a & \"b\" 'c'>"), QStringLiteral("<V>&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt;</V>\n"),
         QStringLiteral("<a & \"b\" 'c'>")},
        // The entity text itself stays four characters.
        {QStringLiteral("&lt;"), QStringLiteral("<V>&amp;lt;</V>\n"), QStringLiteral("&lt;")},
        // Blanks before the closing tag belong to it; leading blanks stay.
        {QStringLiteral("  lead and trail  "), QStringLiteral("<V>  lead and trail  </V>\n"),
         QStringLiteral("  lead and trail")},
        {QString(), QStringLiteral("<V></V>\n"), QString()},
        {QStringLiteral("\u00e9t\u00e9 \u4e2d"), QStringLiteral("<V>\u00e9t\u00e9 \u4e2d</V>\n"), QStringLiteral("\u00e9t\u00e9 \u4e2d")},
    };
    for (const Case& c : cases) {
        const QString line = CArchive::WriteStringItem(QStringLiteral("V"), c.text);
        EXPECT_EQ(line, c.line) << c.text.toStdString();
        EXPECT_EQ(CArchive::ReadStringItem(QStringLiteral("V"), QStringLiteral("   ") + line.chopped(1)), c.readBack)
            << c.text.toStdString();
    }
}

TEST(ArchiveItems, IntegerItemsAndLinesWithoutTheTag)
{
    EXPECT_EQ(CArchive::WriteIntItem(QStringLiteral("N"), -5), QStringLiteral("<N>-5</N>\n"));
    struct Case
    {
        QString line;
        qint32 value;
    };
    const Case cases[] = {
        {QStringLiteral(" <N>42</N>"), 42},
        {QStringLiteral("<N>-2147483648</N>"), -2147483647 - 1},
        {QStringLiteral("<N>2147483648</N>"), 0},  // does not fit 32 bits
        {QStringLiteral("<N>12abc</N>"), 0},
        {QStringLiteral("<M>7</M>"), 0},  // another item
        {QString(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CArchive::ReadIntItem(QStringLiteral("N"), c.line), c.value) << c.line.toStdString();
    EXPECT_EQ(CArchive::ReadStringItem(QStringLiteral("N"), QStringLiteral("<M>x</M>")), QString());
    // An opening tag alone: the rest of the line.
    EXPECT_EQ(CArchive::ReadStringItem(QStringLiteral("N"), QStringLiteral("<N>open end")), QStringLiteral("open end"));
}

TEST(ArchiveItems, LineBreaksInTextItemsAreRefused)
{
    for (const QString& text : {QStringLiteral("a\nb"), QStringLiteral("a\rb")}) {
        try {
            CArchive::WriteStringItem(QStringLiteral("V"), text);
            ADD_FAILURE() << "no error for a line break";
        } catch (CSerializeError* error) {
            EXPECT_EQ(error->GetCode(), CSerializeError::kIllegalXmlCharacters);
            EXPECT_EQ(error->GetMessage(), QStringLiteral("Illegal characters (e.g. cr or lf) in XML values.  "));
        }
    }
}

// --- Fixtures ------------------------------------------------------------------------------------

TEST_F(ArchiveFiles, XmlOfTheThreeObjectTreeMatchesTheFixture)
{
    const QByteArray fixture = FixtureXml();
    ASSERT_FALSE(fixture.isEmpty());
    std::unique_ptr<CSmartObject> tree(NewFixtureTree());
    const QString path = PathOf(QStringLiteral("tree.xml"));
    ASSERT_EQ(SaveFile(tree.get(), path, CArchive::kXml), 0);
    EXPECT_EQ(QString::fromUtf8(ReadAll(path)), QString::fromUtf8(fixture));

    // Read into an empty root, the fixture gives the same tree back.
    CSmartObject loaded;
    ASSERT_EQ(LoadFile(&loaded, FixturePath(QStringLiteral("three_objects.xml")), CArchive::kXml), 0);
    ASSERT_EQ(loaded.GetChildCount(), 2);
    CDumbObject* leaf = loaded.GetChild(QStringLiteral("Leaf"));
    const CDumbObject* branch = loaded.GetChild(QStringLiteral("Branch"));
    ASSERT_TRUE(leaf && branch);
    EXPECT_EQ(loaded.GetStringProperty(kText), QStringLiteral("<a & \"b\" 'c'>"));
    EXPECT_EQ(leaf->GetStringProperty(kPassword), QStringLiteral("Secret pass 42"));
    EXPECT_EQ(leaf->GetUIntProperty(kColour), 0x80112233u);
    EXPECT_EQ(branch->GetStringProperty(kText), QStringLiteral("one\ntwo"));
    EXPECT_EQ(branch->GetPropertyValue(kAny), QVariant(1.25));
    // A plain object made by its class stores its own SmartSystemType, which no stream changes.
    leaf->RemoveProperty(CDumbObject::kSmartSystemTypeKey);
    const CDumbObject* const objects[] = {&loaded, leaf, branch};
    for (const CDumbObject* object : objects) {
        const CDumbObject* original = object == &loaded ? tree.get() : tree->GetChild(object->GetName());
        QStringList names;
        for (const qint32 key : object->GetStoredKeys())
            if (!original->HasProperty(key))
                names << CPropertyManager::FindPropertyDescriptor(key)->keyName;
        for (const qint32 key : original->GetStoredKeys())
            if (!object->HasProperty(key))
                names << QStringLiteral("-") + CPropertyManager::FindPropertyDescriptor(key)->keyName;
        EXPECT_EQ(names, QStringList()) << object->GetName().toStdString();
    }
    EXPECT_EQ(SaveBytes(&loaded), SaveBytes(tree.get()));
}

TEST_F(ArchiveFiles, BinaryOfOneObjectMatchesBytesWrittenByHand)
{
    auto leaf = NewLeafP();
    leaf->SetIntProperty(kInt, -2, CPropertyManager::kSilent);
    leaf->SetStringProperty(kText, QStringLiteral("ab"), CPropertyManager::kSilent);
    leaf->SetBoolProperty(kSwitch, true, CPropertyManager::kSilent);
    leaf->SetDoubleProperty(kReal, 1.5, CPropertyManager::kSilent);
    leaf->SetUIntProperty(kUInt, 7u, CPropertyManager::kSilent);

    // Each value: its key, then type number, null flag and the value itself.
    std::vector<std::pair<qint32, QByteArray>> values;
    const auto add = [&](qint32 key, quint32 type, const std::function<void(QByteArray&)>& value) {
        QByteArray bytes;
        Be32(bytes, quint32(key));
        Be32(bytes, type);
        bytes.append('\0');
        value(bytes);
        values.emplace_back(key, bytes);
    };
    add(CLinkageSystem::kNameKey, 10, [](QByteArray& b) { Utf16(b, QStringLiteral("P")); });
    add(kInt, 2, [](QByteArray& b) { Be32(b, quint32(-2)); });
    add(kText, 10, [](QByteArray& b) { Utf16(b, QStringLiteral("ab")); });
    add(kSwitch, 1, [](QByteArray& b) { b.append('\x01'); });
    add(kReal, 6, [](QByteArray& b) { Be64(b, 0x3FF8000000000000ull); });
    add(kUInt, 3, [](QByteArray& b) { Be32(b, 7u); });
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray expected = HeaderAndLeafDefinition();
    Be16(expected, quint16(values.size()));
    for (const auto& value : values)
        expected += value.second;

    EXPECT_EQ(SaveBytes(leaf.get()).toHex(' '), expected.toHex(' '));
    const QString path = PathOf(QStringLiteral("leaf.bin"));
    ASSERT_EQ(SaveFile(leaf.get(), path, CArchive::kBinary), 0);
    EXPECT_EQ(ReadAll(path).toHex(' '), expected.toHex(' '));

    CDumbObject loaded;
    ASSERT_EQ(LoadBytes(&loaded, expected), 0);
    EXPECT_EQ(loaded.GetName(), QStringLiteral("P"));
    EXPECT_EQ(loaded.GetPropertyValue(kInt), QVariant(-2));
    EXPECT_EQ(loaded.GetPropertyValue(kText), QVariant(QStringLiteral("ab")));
    EXPECT_EQ(loaded.GetPropertyValue(kSwitch), QVariant(true));
    EXPECT_EQ(loaded.GetPropertyValue(kReal), QVariant(1.5));
    EXPECT_EQ(loaded.GetPropertyValue(kUInt), QVariant(7u));
}

TEST(ArchiveBinary, NullAndEmptyNamesKeepTheirForm)
{
    struct Case
    {
        QString name;
        QByteArray bytes;
    };
    const Case cases[] = {{QString(), QByteArray("\xFF\xFF\xFF\xFF", 4)}, {QStringLiteral(""), QByteArray(4, '\0')}};
    for (const Case& c : cases) {
        QByteArray bytes;
        CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
        CDumbObject object;
        object.SetStringProperty(CLinkageSystem::kNameKey, c.name, CPropertyManager::kSilent);
        archive->SerializeClassDefinition(&object);
        CArchive::EndArchive();
        EXPECT_EQ(bytes.mid(12, 4).toHex(), c.bytes.toHex());

        CArchive* reader = CArchive::BeginMemoryArchive(CArchive::kLoading, &bytes);
        reader->SerializeClassDefinition(nullptr);
        EXPECT_EQ(reader->GetObjectName().isNull(), c.name.isNull());
        EXPECT_EQ(reader->GetObjectName(), c.name);
        CArchive::EndArchive();
    }
}

// --- Errors of damaged and crafted streams -----------------------------------------------------------

QByteArray Replaced(QByteArray bytes, const char* from, const char* to)
{
    EXPECT_TRUE(bytes.contains(from)) << from;
    return bytes.replace(from, to);
}

QByteArray BinaryWithValue(const std::function<void(QByteArray&)>& variant)
{
    QByteArray bytes = HeaderAndLeafDefinition();
    Be16(bytes, 1);
    Be32(bytes, quint32(kAny));
    variant(bytes);
    return bytes;
}

TEST_F(ArchiveFiles, DamagedAndCraftedStreamsGiveNumberedErrors)
{
    const QByteArray xml = FixtureXml();
    ASSERT_FALSE(xml.isEmpty());
    auto leaf = NewLeafP();
    leaf->SetIntProperty(kInt, 3, CPropertyManager::kSilent);
    const QByteArray binary = SaveBytes(leaf.get());
    QByteArray badTag = binary;
    badTag[5] = '\xCE';
    QByteArray badVersion = binary;
    badVersion[3] = 9;
    QByteArray negativeCount = binary;
    negativeCount[20] = '\xFF';
    negativeCount[21] = '\xFF';

    struct Case
    {
        const char* what;
        int format;
        QByteArray bytes;
        int code;
    };
    const Case cases[] = {
        {"empty XML", CArchive::kXml, QByteArray(), CSerializeError::kEmptyFile},
        {"empty BINARY", CArchive::kBinary, QByteArray(), CSerializeError::kEmptyFile},
        {"QT_Version 0", CArchive::kXml, Replaced(xml, "<QT_Version>8<", "<QT_Version>0<"), CSerializeError::kBadFileFormat},
        {"QT_Version 9", CArchive::kXml, Replaced(xml, "<QT_Version>8<", "<QT_Version>9<"), CSerializeError::kBadFileFormat},
        {"Version 1 without QT_Version", CArchive::kXml,
         Replaced(Replaced(xml, "<Version>2<", "<Version>1<"), " <QT_Version>8</QT_Version>\n", ""), 0},
        {"garbage ClassID", CArchive::kXml, Replaced(xml, "<ClassID>1524920257<", "<ClassID>garbage<"), 0},
        {"bad class tag XML", CArchive::kXml, Replaced(xml, " <ClassDefinition>\n  <ClassID>1524", " <ClassDef>\n  <ClassID>1524"),
         CSerializeError::kBadXmlFormat},
        {"bad class tag BINARY", CArchive::kBinary, badTag, CSerializeError::kBadFileFormat},
        {"stream version 9", CArchive::kBinary, badVersion, CSerializeError::kBadFileFormat},
        {"XML read as BINARY", CArchive::kBinary, xml, CSerializeError::kBadFileFormat},
        {"NumProperties 40000", CArchive::kXml, Replaced(xml, "<NumProperties>4<", "<NumProperties>40000<"),
         CSerializeError::kNegativePropertyCount},
        {"negative count BINARY", CArchive::kBinary, negativeCount, CSerializeError::kNegativePropertyCount},
        {"negative NumChildren", CArchive::kXml, Replaced(xml, "<NumChildren>2<", "<NumChildren>-1<"),
         CSerializeError::kNegativeChildCount},
        {"no Children line", CArchive::kXml, Replaced(xml, "  <Children>\n   <NumChildren>2", "   <NumChildren>2"),
         CSerializeError::kBadXmlFormat},
        {"no Properties close", CArchive::kXml, Replaced(xml, "  </Properties>\n  <Children>\n   <NumChildren>2", "  <Children>\n   <NumChildren>2"),
         CSerializeError::kBadXmlFormat},
        {"string longer than the data", CArchive::kBinary, BinaryWithValue([](QByteArray& b) {
             Be32(b, 10);
             b.append('\0');
             Be32(b, 0x7FFFFFFEu);
             b.append("ab");
         }),
         CSerializeError::kBadFileFormat},
        {"string list of 4 billion", CArchive::kBinary, BinaryWithValue([](QByteArray& b) {
             Be32(b, 11);
             b.append('\0');
             Be32(b, 0xFFFFFFFFu);
         }),
         CSerializeError::kBadFileFormat},
        {"list of 4 billion", CArchive::kBinary, BinaryWithValue([](QByteArray& b) {
             Be32(b, 9);
             b.append('\0');
             Be32(b, 0xFFFFFFFFu);
             Be32(b, 2);
         }),
         CSerializeError::kBadFileFormat},
        {"byte array longer than the data", CArchive::kBinary, BinaryWithValue([](QByteArray& b) {
             Be32(b, 12);
             b.append('\0');
             Be32(b, 0xFFFFFFF0u);
         }),
         CSerializeError::kBadFileFormat},
        {"named user type", CArchive::kBinary, BinaryWithValue([](QByteArray& b) {
             Be32(b, 127);
             b.append('\0');
             Be32(b, 5);
             b.append("QPen", 5);
         }),
         CSerializeError::kBadFileFormat},
        {"double cut short", CArchive::kBinary, BinaryWithValue([](QByteArray& b) {
             Be32(b, 6);
             b.append('\0');
             b.append("\x3F\xF8", 2);
         }),
         CSerializeError::kBadFileFormat},
    };
    for (const Case& c : cases) {
        const QString path = PathOf(QStringLiteral("case.dat"));
        ASSERT_TRUE(WriteAll(path, c.bytes)) << c.what;
        std::unique_ptr<CDumbObject> target;
        if (c.format == CArchive::kXml)
            target = std::make_unique<CSmartObject>();
        else
            target = std::make_unique<CDumbObject>();
        EXPECT_EQ(LoadFile(target.get(), path, c.format), c.code) << c.what;
        EXPECT_FALSE(CArchive::IsArchiveActive()) << c.what;
        if (c.code != 0) {
            const QString message = CSerializeError::Instance()->GetMessage();
            EXPECT_TRUE(message.startsWith(CSerializeError::MessageForCode(c.code))) << c.what;
            // A refusal says what is wrong unless the code's own message does.
            const bool saysItAll = c.code == CSerializeError::kEmptyFile || c.code == CSerializeError::kNegativePropertyCount
                                   || c.code == CSerializeError::kNegativeChildCount;
            if (!saysItAll) {
                EXPECT_GT(message.size(), CSerializeError::MessageForCode(c.code).size())
                    << c.what << ": no reason in \"" << message.toStdString() << '"';
            }
        }
    }
}

TEST_F(ArchiveFiles, MissingFilesAndFoldersCannotBeOpened)
{
    CDumbObject object;
    EXPECT_EQ(LoadFile(&object, PathOf(QStringLiteral("missing.xml")), CArchive::kXml), CSerializeError::kCannotOpenForReading);
    EXPECT_EQ(SaveFile(&object, PathOf(QStringLiteral("no/such/folder/x.xml")), CArchive::kXml),
              CSerializeError::kCannotOpenForWriting);
    EXPECT_EQ(SaveFile(&object, PathOf(QStringLiteral("x.dat")), 2), CSerializeError::kIllegalFormat);
}

TEST_F(ArchiveFiles, ASecondArchiveIsRefusedAndTheFirstStaysUsable)
{
    auto leaf = NewLeafP();
    QByteArray expected = SaveBytes(leaf.get());
    const QString path = PathOf(QStringLiteral("first.bin"));
    CArchive* first = CArchive::BeginArchive(CArchive::kStoring, path, CArchive::kBinary);
    QByteArray other;
    for (int kind = 0; kind < 2; ++kind) {
        try {
            if (kind == 0)
                CArchive::BeginMemoryArchive(CArchive::kStoring, &other);
            else
                CArchive::BeginArchive(CArchive::kLoading, path, CArchive::kXml);
            ADD_FAILURE() << "second archive begun";
        } catch (CSerializeError* error) {
            EXPECT_EQ(error->GetCode(), CSerializeError::kNeverClosed);
        }
    }
    ASSERT_EQ(CArchive::GetActiveArchive(), first);
    WriteObject(first, leaf.get());
    CArchive::EndArchive();
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(ArchiveFiles, AFailedSaveLeavesThePreviousFileAsItWas)
{
    auto leaf = NewLeafP();
    const QString path = PathOf(QStringLiteral("doc.xml"));
    ASSERT_EQ(SaveFile(leaf.get(), path, CArchive::kXml), 0);
    const QByteArray good = ReadAll(path);
    ASSERT_FALSE(good.isEmpty());

    // A line feed in a name cannot be written in XML ...
    leaf->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("two\nlines"), CPropertyManager::kSilent);
    EXPECT_EQ(SaveFile(leaf.get(), path, CArchive::kXml), CSerializeError::kIllegalXmlCharacters);
    EXPECT_EQ(ReadAll(path), good);
    // ... nor can a value of a type that has no stream form ...
    leaf->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("P"), CPropertyManager::kSilent);
    leaf->SetVariantProperty(kAny, QVariant::fromValue(QPolygon{QPoint(1, 1)}), CPropertyManager::kSilent);
    EXPECT_EQ(SaveFile(leaf.get(), path, CArchive::kBinary), CSerializeError::kBadFileFormat);
    EXPECT_EQ(ReadAll(path), good);
    // ... and an exception of any other kind ends the archive in the handler the same way.
    try {
        CArchive::BeginArchive(CArchive::kStoring, path, CArchive::kXml);
        throw std::runtime_error("interrupted");
    } catch (const std::exception&) {
        CArchive::EndArchive();
    }
    EXPECT_EQ(ReadAll(path), good);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.xml")});

    // The name is written without complaint in BINARY.
    leaf->RemoveProperty(kAny);
    leaf->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("two\nlines"), CPropertyManager::kSilent);
    EXPECT_EQ(SaveFile(leaf.get(), PathOf(QStringLiteral("doc.bin")), CArchive::kBinary), 0);
}

// A load of every prefix of a stream gives an error or the whole tree, never a crash, and never
// leaves children marked for deletion.
TEST_F(ArchiveFiles, EveryTruncationGivesAnErrorOrTheWholeTree)
{
    CSmartObject tree(QStringLiteral("Root"), QString());
    CDumbObject* leaf = tree.AddChild(new CDumbObject(QStringLiteral("Leaf"), QString()));
    leaf->SetStringProperty(kText, QStringLiteral("<text>"), CPropertyManager::kSilent);
    auto* branch = new CSmartObject(QStringLiteral("Branch"), QString());
    tree.AddChild(branch);
    CDumbObject* deep = branch->AddChild(new CDumbObject(QStringLiteral("Deep"), QString()));
    deep->SetDoubleProperty(kReal, 0.5, CPropertyManager::kSilent);
    const QString path = PathOf(QStringLiteral("cut.dat"));
    const auto load = [&](const QByteArray& stream, int format, CSmartObject& root) {
        EXPECT_TRUE(WriteAll(path, stream));
        root.AddChild(new CDumbObject(QStringLiteral("Leaf"), QString()));
        return LoadFile(&root, path, format);
    };

    for (const int format : {int(CArchive::kBinary), int(CArchive::kXml)}) {
        ASSERT_EQ(SaveFile(&tree, path, format), 0);
        const QByteArray full = ReadAll(path);
        CSmartObject whole;
        ASSERT_EQ(load(full, format, whole), 0);
        const QByteArray reference = SaveBytes(&whole);
        for (qsizetype length = 0; length < full.size(); ++length) {
            CSmartObject root;
            const int code = load(full.left(length), format, root);
            for (const CDumbObject* child : root.GetChildren())
                ASSERT_FALSE(child->IsObsolete()) << format << " " << length;
            if (code == 0) {
                // Only the closing lines of the XML form may go missing.
                ASSERT_EQ(format, int(CArchive::kXml)) << length;
                ASSERT_GE(length, full.size() - 24) << length;
                ASSERT_EQ(SaveBytes(&root), reference) << format << " " << length;
            }
        }
    }
}

}  // namespace
