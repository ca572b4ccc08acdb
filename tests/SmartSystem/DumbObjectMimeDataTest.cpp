// Drag and copy data of objects: the payload written, the object read back from it, the data of a
// non-copyable object, unknown classes, and payloads from outside that are cut short or crafted.
#include "SmartObjectTestSupport.h"

#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CPropertyRegisterItem.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QMimeData>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kType = QStringLiteral("application/octet-stream;type=QLX_DumbObject");

// The code of the archive error the call threw, nothing when it returned.
template <class Call>
std::optional<int> ArchiveError(Call call)
{
    try {
        call();
    } catch (CSerializeError* error) {
        return error->GetCode();
    }
    return std::nullopt;
}

// The stored values that travel with an object: those of system-marked keys belong to the
// object's code and are never read from a stream.
QList<qint32> TravellingKeys(const CDumbObject* object)
{
    QList<qint32> keys;
    for (const qint32 key : object->GetStoredKeys()) {
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        if (descriptor && !descriptor->systemMark)
            keys.append(key);
    }
    return keys;
}

void ExpectSameValues(CDumbObject* expected, CDumbObject* actual)
{
    QList<qint32> keys = TravellingKeys(expected);
    QList<qint32> actualKeys = TravellingKeys(actual);
    EXPECT_GE(keys.size(), 3);
    std::sort(keys.begin(), keys.end());
    std::sort(actualKeys.begin(), actualKeys.end());
    EXPECT_EQ(actualKeys, keys);
    for (const qint32 key : keys)
        EXPECT_EQ(actual->GetPropertyValue(key), expected->GetPropertyValue(key)) << "key " << key;
}

// A tree object with two children, one of them a tree object with a child of its own.
std::unique_ptr<CSmartObject> NewTree()
{
    auto tree = std::make_unique<CSmartObject>(QStringLiteral("Dragged"), QStringLiteral("The dragged tree"));
    tree->SetUIntProperty(CDumbObject::kColorKey, 0xFF336699u, CPropertyManager::kSilent);
    tree->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Shown name"), CPropertyManager::kSilent);
    tree->SetVariantProperty(CDumbObject::kValueKey, QVariant(12.5), CPropertyManager::kSilent);
    auto* leaf = new CDumbObject(QStringLiteral("Leaf"), QStringLiteral("a leaf"));
    leaf->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kDeletableWithConfirmation,
                         CPropertyManager::kSilent);
    tree->AddChild(leaf);
    auto* node = new CSmartObject(QStringLiteral("Node"), QString());
    tree->AddChild(node);
    node->AddChild(new CDumbObject(QStringLiteral("Inner"), QStringLiteral("deepest")));
    return tree;
}

QByteArray PayloadOf(CDumbObject* object)
{
    QMimeData data;
    object->CreateMimeData(&data);
    return data.data(kType);
}

CDumbObject* FromPayload(const QByteArray& payload)
{
    QMimeData data;
    data.setData(kType, payload);
    CDumbObject reader;
    return reader.CreateFromMimeData(&data);
}

TEST(DumbObjectMimeData, ThePayloadIsTheBinaryArchiveOfTheObject)
{
    const std::unique_ptr<CSmartObject> tree = NewTree();
    QMimeData data;
    tree->CreateMimeData(&data);
    ASSERT_TRUE(data.hasFormat(kType));
    const QByteArray payload = data.data(kType);
    EXPECT_EQ(payload, archivetest::SaveBytes(tree.get())) << "header, class definition and body as the archive writes them";

    // The opening fields, read by hand: header, class definition tag, class id, name, version.
    QDataStream stream(payload);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setVersion(CArchive::kStreamVersion);
    qint16 fileVersion = 0;
    qint16 streamVersion = 0;
    quint32 tag = 0;
    qint32 classId = 0;
    QString name;
    qint16 objectVersion = -1;
    stream >> fileVersion >> streamVersion >> tag >> classId >> name >> objectVersion;
    EXPECT_EQ(fileVersion, 2);
    EXPECT_EQ(streamVersion, 8);
    EXPECT_EQ(tag, 0xCDCD0000u);
    EXPECT_EQ(classId, qint32(zv::Crc32OfLatin1("CSmartObject")));
    EXPECT_EQ(name, QStringLiteral("Dragged"));
    EXPECT_EQ(objectVersion, qint16(tree->GetClassVersion()));
    EXPECT_FALSE(CArchive::IsArchiveActive());
}

TEST(DumbObjectMimeData, ReadingTheDataGivesTheSameObjectWithItsChildren)
{
    treetest::CTestRoot root;
    CSmartObject* tree = NewTree().release();
    ASSERT_TRUE(root.AddChild(tree));
    const std::unique_ptr<CDumbObject> copy(FromPayload(PayloadOf(tree)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassName(), QStringLiteral("CSmartObject"));
    EXPECT_EQ(copy->GetName(), QStringLiteral("Dragged"));
    EXPECT_EQ(copy->GetParent(), nullptr) << "part of no tree yet";
    ExpectSameValues(tree, copy.get());

    auto* copiedTree = dynamic_cast<CSmartObject*>(copy.get());
    ASSERT_NE(copiedTree, nullptr);
    ASSERT_EQ(treetest::ChildNames(copiedTree), (QStringList{QStringLiteral("Leaf"), QStringLiteral("Node")}));
    ExpectSameValues(tree->GetChildAt(0), copiedTree->GetChildAt(0));
    EXPECT_EQ(copiedTree->GetChildAt(0)->GetClassName(), QStringLiteral("CDumbObject"));
    auto* node = dynamic_cast<CSmartObject*>(copiedTree->GetChildAt(1));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(treetest::ChildNames(node), QStringList{QStringLiteral("Inner")});
    EXPECT_EQ(node->GetChildAt(0)->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("deepest"));

    // A plain object alone.
    CDumbObject leaf(QStringLiteral("Alone"), QStringLiteral("by itself"));
    leaf.SetUIntProperty(CDumbObject::kColorKey, 0x80FF0000u, CPropertyManager::kSilent);
    const std::unique_ptr<CDumbObject> leafCopy(FromPayload(PayloadOf(&leaf)));
    ASSERT_NE(leafCopy, nullptr);
    EXPECT_EQ(leafCopy->GetClassName(), QStringLiteral("CDumbObject"));
    EXPECT_EQ(leafCopy->GetName(), QStringLiteral("Alone"));
    ExpectSameValues(&leaf, leafCopy.get());
    EXPECT_FALSE(CArchive::IsArchiveActive());
}

TEST(DumbObjectMimeData, ANonCopyableObjectGivesNoDataAndForeignDataNoObject)
{
    CDumbObject object(QStringLiteral("Fixed"), QString());
    object.SetCopyable(false);
    QMimeData data;
    data.setText(QStringLiteral("already there"));
    object.CreateMimeData(&data);
    EXPECT_FALSE(data.hasFormat(kType));
    EXPECT_EQ(data.text(), QStringLiteral("already there")) << "the data is left untouched";
    EXPECT_EQ(object.CreateFromMimeData(&data), nullptr);
    EXPECT_EQ(object.CreateFromMimeData(nullptr), nullptr);
}

TEST(DumbObjectMimeData, AClassIdThatNamesNoPersistedClassGivesNull)
{
    CDumbObject object(QStringLiteral("Some"), QString());
    const QByteArray payload = PayloadOf(&object);
    // The class id follows the header (two 16-bit values) and the 32-bit tag.
    constexpr int kClassIdAt = 2 + 2 + 4;
    const auto withClassId = [&](quint32 id) {
        QByteArray changed = payload;
        for (int i = 0; i < 4; ++i)
            changed[kClassIdAt + i] = char((id >> (24 - 8 * i)) & 0xFF);
        return changed;
    };
    ASSERT_EQ(withClassId(zv::Crc32OfLatin1("CDumbObject")), payload);
    for (const char* name : {"CNoSuchClassAnywhere", "CLinkageSystem"}) {
        SCOPED_TRACE(name);
        CDumbObject* read = nullptr;
        const std::optional<int> error = ArchiveError([&] { read = FromPayload(withClassId(zv::Crc32OfLatin1(name))); });
        EXPECT_FALSE(error.has_value());
        EXPECT_EQ(read, nullptr);
        delete read;
        EXPECT_FALSE(CArchive::IsArchiveActive());
    }
}

TEST(DumbObjectMimeData, EveryTruncationOfARealPayloadEndsInTheArchivesError)
{
    const std::unique_ptr<CSmartObject> tree = NewTree();
    const QByteArray payload = PayloadOf(tree.get());
    ASSERT_GT(payload.size(), 40);
    for (qsizetype length = 0; length < payload.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "first " << length << " of " << payload.size() << " bytes");
        CDumbObject* read = nullptr;
        const std::optional<int> error = ArchiveError([&] { read = FromPayload(payload.left(length)); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, length == 0 ? int(CSerializeError::kEmptyFile) : int(CSerializeError::kBadFileFormat));
        EXPECT_EQ(read, nullptr);
        ASSERT_FALSE(CArchive::IsArchiveActive()) << "the archive was ended";
    }
    // The whole payload still reads.
    const std::unique_ptr<CDumbObject> whole(FromPayload(payload));
    EXPECT_NE(whole, nullptr);
}

TEST(DumbObjectMimeData, HugeCountsAndLengthsEndInTheArchivesErrorWithoutAllocating)
{
    // Header and class definition of a plain object, then what the test appends.
    const auto crafted = [](const std::function<void(QDataStream&)>& rest, const std::optional<quint32>& nameLength) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        stream.setByteOrder(QDataStream::BigEndian);
        stream.setVersion(CArchive::kStreamVersion);
        stream << qint16(2) << qint16(8) << quint32(0xCDCD0000u) << qint32(zv::Crc32OfLatin1("CDumbObject"));
        if (nameLength)
            stream << *nameLength;  // a string length with no characters after it
        else
            stream << QStringLiteral("Crafted") << qint16(1);
        rest(stream);
        return bytes;
    };
    struct Case
    {
        const char* what;
        QByteArray payload;
    };
    const Case cases[] = {
        {"a name of two gigabytes", crafted([](QDataStream&) {}, 0x7FFFFFFEu)},
        {"32767 properties and none present", crafted([](QDataStream& s) { s << qint16(32767); }, std::nullopt)},
        {"a text value of two gigabytes",
         crafted([](QDataStream& s) { s << qint16(1) << qint32(CDumbObject::kDescriptionKey) << quint32(10) /* text */
                                        << quint8(0) << quint32(0x7FFFFFFEu); },
                 std::nullopt)},
        {"a list of two thousand million values",
         crafted([](QDataStream& s) { s << qint16(1) << qint32(CDumbObject::kValueKey) << quint32(9) /* list */
                                        << quint8(0) << quint32(0x7FFFFFFEu); },
                 std::nullopt)},
        {"a negative property count", crafted([](QDataStream& s) { s << qint16(-5); }, std::nullopt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDumbObject* read = nullptr;
        const std::optional<int> error = ArchiveError([&] { read = FromPayload(c.payload); });
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(*error == CSerializeError::kBadFileFormat || *error == CSerializeError::kNegativePropertyCount)
            << "code " << *error;
        EXPECT_EQ(read, nullptr);
        EXPECT_FALSE(CArchive::IsArchiveActive());
    }
}

TEST(DumbObjectMimeData, AnotherActiveArchiveMakesBothDirectionsFailAndStaysActive)
{
    CDumbObject object(QStringLiteral("Busy"), QString());
    const QByteArray payload = PayloadOf(&object);
    QByteArray other;
    CArchive* active = CArchive::BeginMemoryArchive(CArchive::kStoring, &other);
    QMimeData written;
    EXPECT_EQ(ArchiveError([&] { object.CreateMimeData(&written); }), int(CSerializeError::kNeverClosed));
    EXPECT_FALSE(written.hasFormat(kType));
    EXPECT_EQ(CArchive::GetActiveArchive(), active) << "the other archive is not ended";
    CDumbObject* read = nullptr;
    EXPECT_EQ(ArchiveError([&] { read = FromPayload(payload); }), int(CSerializeError::kNeverClosed));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(CArchive::GetActiveArchive(), active);
    CArchive::EndArchive();
    EXPECT_FALSE(CArchive::IsArchiveActive());
}

}  // namespace
