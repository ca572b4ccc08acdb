// The children block: writing, merging the children of a stream into the current ones, and the
// order and clean-up after a load.
#include "ArchiveTestSupport.h"

#include "SmartSystem/CLiveObjects.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <memory>
#include <string_view>

using namespace archivetest;

class CArcLeafA : public CDumbObject
{
    ZV_CLASS(CArcLeafA)
public:
    ~CArcLeafA() override { ++destroyed; }
    static inline int destroyed = 0;
};
class CArcLeafB : public CDumbObject
{
    ZV_CLASS(CArcLeafB)
};
class CArcNode : public CSmartObject
{
    ZV_CLASS(CArcNode)
};
// Its children are all made by the program.
class CArcFixedNode : public CSmartObject
{
    ZV_CLASS(CArcFixedNode)
public:
    bool TakesNewChildFromStream(const QString& /*name*/, qint32 /*classId*/) const override { return false; }
};

ZV_REGISTER_CLASS(CArcLeafA, CDumbObject);
ZV_REGISTER_CLASS(CArcLeafB, CDumbObject);
ZV_REGISTER_CLASS(CArcNode, CSmartObject);
ZV_REGISTER_CLASS(CArcFixedNode, CSmartObject);

namespace {

template <class T = CDumbObject>
T* Add(CSmartObject* parent, const QString& name, int value = 0)
{
    auto* child = new T;
    child->SetStringProperty(CLinkageSystem::kNameKey, name, CPropertyManager::kSilent);
    child->SetIntProperty(kInt, value, CPropertyManager::kSilent);
    parent->AddChild(child);
    return child;
}

QStringList Names(const CSmartObject& parent)
{
    QStringList names;
    for (const CDumbObject* child : parent.GetChildren())
        names << child->GetName();
    return names;
}

QByteArray Be32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(value), bytes.data());
    return bytes;
}

class ArchiveChildren : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    // The stream of the tree in the form; XML goes through a file.
    QByteArray Save(CSmartObject* tree, int format)
    {
        if (format == CArchive::kBinary)
            return SaveBytes(tree);
        EXPECT_EQ(SaveFile(tree, Path(), CArchive::kXml), 0);
        return ReadAll(Path());
    }
    int Load(CSmartObject* tree, const QByteArray& stream, int format)
    {
        if (format == CArchive::kBinary)
            return LoadBytes(tree, stream);
        EXPECT_TRUE(WriteAll(Path(), stream));
        return LoadFile(tree, Path(), CArchive::kXml);
    }
    // The stream with one class named in place of another.
    static QByteArray WithClass(QByteArray stream, int format, const char* from, const char* to)
    {
        if (format == CArchive::kXml)
            return stream.replace(QByteArray("<ClassName>") + from + '<', QByteArray("<ClassName>") + to + '<');
        return stream.replace(Be32(CIdentificationSystem::NameToId(QString::fromLatin1(from))),
                              Be32(CIdentificationSystem::NameToId(QString::fromLatin1(to))));
    }
    QString Path() const { return temp.path() + QStringLiteral("/tree.dat"); }

    QTemporaryDir temp;
};

constexpr int kForms[] = {CArchive::kBinary, CArchive::kXml};

TEST_F(ArchiveChildren, NamedChildrenAreReadInPlaceAndPutIntoTheStreamsOrder)
{
    for (const int format : kForms) {
        CSmartObject file;
        Add(&file, QStringLiteral("c"), 30);
        Add(&file, QStringLiteral("a"), 10);
        Add(&file, QStringLiteral("b"), 20);
        const QByteArray stream = Save(&file, format);

        CSmartObject current;
        CDumbObject* a = Add(&current, QStringLiteral("a"), 1);
        CDumbObject* b = Add(&current, QStringLiteral("b"), 2);
        CDumbObject* c = Add(&current, QStringLiteral("c"), 3);
        ASSERT_EQ(Load(&current, stream, format), 0) << format;
        EXPECT_EQ(current.GetChildren(), (QList<CDumbObject*>{c, a, b})) << format;
        EXPECT_EQ(a->GetIntProperty(kInt), 10);
        EXPECT_EQ(b->GetIntProperty(kInt), 20);
        EXPECT_EQ(c->GetIntProperty(kInt), 30);
        for (const CDumbObject* child : current.GetChildren())
            EXPECT_FALSE(child->IsObsolete());
    }
}

TEST_F(ArchiveChildren, AChildOfAnotherClassIsReplaced)
{
    for (const int format : kForms) {
        CSmartObject file;
        Add<CArcLeafB>(&file, QStringLiteral("x"), 5);
        const QByteArray stream = Save(&file, format);

        CSmartObject current;
        Add<CArcLeafA>(&current, QStringLiteral("x"), 1);
        const int destroyedBefore = CArcLeafA::destroyed;
        ASSERT_EQ(Load(&current, stream, format), 0);
        ASSERT_EQ(current.GetChildCount(), 1);
        EXPECT_EQ(CArcLeafA::destroyed, destroyedBefore + 1);
        EXPECT_EQ(current.GetChildAt(0)->GetClassID(), CArcLeafB::s_classId);
        EXPECT_EQ(current.GetChildAt(0)->GetIntProperty(kInt), 5);
    }
}

// A child the program made (not deletable) stays when the stream names it with another class,
// one that exists or one that does not: the stream's object is read past and dropped, and the
// children after it are read as usual.  A damaged document once took the model's export settings
// away this way, and nothing made them again.
TEST_F(ArchiveChildren, AChildTheProgramMadeIsNotReplacedByAnotherClass)
{
    struct Case
    {
        const char* what;
        const char* storedClass;
        const char* streamClass;
    };
    const Case cases[] = {
        {"another class", "CArcLeafA", "CArcLeafB"},
        {"an unknown plain object", "CArcLeafA", "CNoSuchLeaf"},
        {"an unknown tree object", "CArcNode", "CNoSuchNode"},
    };
    for (const int format : kForms) {
        for (const Case& c : cases) {
            const bool node = std::string_view(c.storedClass) == "CArcNode";
            CSmartObject file;
            if (node)
                Add(Add<CArcNode>(&file, QStringLiteral("x"), 5), QStringLiteral("inner"), 6);
            else
                Add<CArcLeafA>(&file, QStringLiteral("x"), 5);
            Add(&file, QStringLiteral("y"), 20);
            const QByteArray stream = WithClass(Save(&file, format), format, c.storedClass, c.streamClass);
            ASSERT_FALSE(stream.isEmpty());

            CSmartObject current;
            CDumbObject* fixed = node ? static_cast<CDumbObject*>(Add<CArcNode>(&current, QStringLiteral("x"), 1))
                                      : Add<CArcLeafA>(&current, QStringLiteral("x"), 1);
            fixed->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
            CDumbObject* own = node ? Add(static_cast<CSmartObject*>(fixed), QStringLiteral("own"), 2) : nullptr;
            CDumbObject* y = Add(&current, QStringLiteral("y"), 2);
            ASSERT_EQ(Load(&current, stream, format), 0) << c.what << " " << format;
            ASSERT_TRUE(IsLiveObject(fixed)) << c.what << " " << format;
            EXPECT_EQ(current.GetChildCount(), 2) << c.what << " " << format;
            EXPECT_EQ(current.GetChild(QStringLiteral("x")), fixed) << c.what << " " << format;
            EXPECT_EQ(current.GetChild(QStringLiteral("y")), y) << c.what << " " << format;
            EXPECT_EQ(fixed->GetIntProperty(kInt), 1) << c.what << " " << format;
            EXPECT_EQ(y->GetIntProperty(kInt), 20) << c.what << " " << format;
            if (own) {
                EXPECT_TRUE(IsLiveObject(own)) << c.what << " " << format;
                EXPECT_EQ(current.FindChildRecursive(QStringLiteral("inner"), true, true), nullptr) << c.what;
            }

            // The next clean-up keeps it too: the read left no mark on it.
            current.DeleteMarkedChildren();
            EXPECT_TRUE(IsLiveObject(fixed)) << c.what << " " << format;
        }
    }
}

// Children of classes that cannot be made are read and dropped with their whole subtree; the
// children after them keep the stream's order.
TEST_F(ArchiveChildren, UnknownClassesAreDroppedWithTheirSubtrees)
{
    struct Case
    {
        const char* what;
        const char* replacedClass;
        const char* unknownClass;
    };
    const Case cases[] = {
        {"unknown tree object", "CArcNode", "CNoSuchNode"},
        {"unknown plain object", "CArcLeafA", "CNoSuchLeaf"},
        {"no scriptable object", "CArcNode", "CAppInfo"},
    };
    for (const int format : kForms) {
        for (const Case& c : cases) {
            CSmartObject file;
            auto* node = Add<CArcNode>(&file, QStringLiteral("u"));
            Add(node, QStringLiteral("deep"));
            Add<CArcNode>(node, QStringLiteral("deeper"));
            Add<CArcLeafA>(&file, QStringLiteral("v"));
            Add(&file, QStringLiteral("a"), 10);
            Add(&file, QStringLiteral("b"), 20);
            const QByteArray stream = WithClass(Save(&file, format), format, c.replacedClass, c.unknownClass);

            CSmartObject current;
            CDumbObject* b = Add(&current, QStringLiteral("b"), 2);
            CDumbObject* a = Add(&current, QStringLiteral("a"), 1);
            ASSERT_EQ(Load(&current, stream, format), 0) << c.what << " " << format;
            QStringList expected{QStringLiteral("u"), QStringLiteral("v"), QStringLiteral("a"), QStringLiteral("b")};
            const bool nodeDropped = std::string_view(c.replacedClass) == "CArcNode";
            expected.removeAll(nodeDropped ? QStringLiteral("u") : QStringLiteral("v"));
            EXPECT_EQ(Names(current), expected) << c.what << " " << format;
            EXPECT_EQ(current.GetChild(QStringLiteral("a")), a);
            EXPECT_EQ(current.GetChild(QStringLiteral("b")), b);
            EXPECT_EQ(b->GetIntProperty(kInt), 20);
            if (nodeDropped) {
                EXPECT_EQ(current.FindChildRecursive(QStringLiteral("deep"), true, true), nullptr) << c.what;
            }
            EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(CDumbObject::kSmartSystemTypeKey)->systemMark);
        }
    }
}

TEST_F(ArchiveChildren, ChildrenTheStreamDoesNotNameAreDeletedUnlessProtected)
{
    for (const int format : kForms) {
        CSmartObject file;
        Add(&file, QStringLiteral("a"), 10);
        const QByteArray stream = Save(&file, format);

        CSmartObject current;
        CDumbObject* kept = Add(&current, QStringLiteral("kept"));
        kept->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
        CDumbObject* gone = Add(&current, QStringLiteral("gone"));
        CDumbObject* a = Add(&current, QStringLiteral("a"));
        ASSERT_EQ(Load(&current, stream, format), 0);
        EXPECT_EQ(current.GetChildren(), (QList<CDumbObject*>{a, kept})) << format;
        EXPECT_FALSE(IsLiveObject(gone));
    }
}

TEST_F(ArchiveChildren, AStoredSlashNameFindsTheChildWithABackslash)
{
    CSmartObject file;
    Add(&file, QStringLiteral("x/y"), 7);
    const QByteArray stream = Save(&file, CArchive::kXml);
    ASSERT_TRUE(stream.contains("<ObjectName>x\\y</ObjectName>"));
    CSmartObject current;
    CDumbObject* child = Add(&current, QStringLiteral("x/y"));
    ASSERT_EQ(current.GetChild(QStringLiteral("x\\y")), child);
    ASSERT_EQ(Load(&current, QByteArray(stream).replace("<ObjectName>x\\y<", "<ObjectName>x/y<"), CArchive::kXml), 0);
    EXPECT_EQ(current.GetChildren(), QList<CDumbObject*>{child});
    EXPECT_EQ(child->GetIntProperty(kInt), 7);
}

TEST_F(ArchiveChildren, ChildrenAreLeftAloneWhenTheObjectDoesNotSerializeThem)
{
    for (const int format : kForms) {
        CSmartObject file;
        file.SetBoolProperty(CSmartObject::kSerializeChildrenKey, false, CPropertyManager::kSilent);
        Add(&file, QStringLiteral("a"), 10);
        const QByteArray stream = Save(&file, format);
        if (format == CArchive::kXml) {
            EXPECT_FALSE(stream.contains("<Children>"));
        }

        CSmartObject current;
        CDumbObject* b = Add(&current, QStringLiteral("b"));
        ASSERT_EQ(Load(&current, stream, format), 0);
        EXPECT_EQ(current.GetChildren(), QList<CDumbObject*>{b});
        EXPECT_FALSE(current.GetBoolProperty(CSmartObject::kSerializeChildrenKey));
    }
}

TEST_F(ArchiveChildren, ABinaryStreamWithoutChildrenBlockReadsAsNoChildren)
{
    // A child tree object written without its block, followed by a sibling: the sibling's class
    // definition reads as a negative count and is put back.
    CSmartObject file;
    auto* node = Add<CArcNode>(&file, QStringLiteral("n"));
    node->SetBoolProperty(CSmartObject::kSerializeChildrenKey, false, CPropertyManager::kSilent);
    Add(&file, QStringLiteral("after"), 4);
    const QByteArray stream = SaveBytes(&file);

    CSmartObject current;
    auto* existing = Add<CArcNode>(&current, QStringLiteral("n"));
    existing->SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(LoadBytes(&current, stream), 0);
    EXPECT_EQ(Names(current), (QStringList{QStringLiteral("n"), QStringLiteral("after")}));
    EXPECT_EQ(current.GetChild(QStringLiteral("after"))->GetIntProperty(kInt), 4);
}

TEST_F(ArchiveChildren, WithoutStoredOrderTheOwnOrderStays)
{
    for (const int format : kForms) {
        CSmartObject file;
        Add(&file, QStringLiteral("b"));
        Add(&file, QStringLiteral("a"));
        const QByteArray stream = Save(&file, format);
        CSmartObject current;
        current.SetKeepStoredOrder(false);
        Add(&current, QStringLiteral("a"));
        Add(&current, QStringLiteral("b"));
        ASSERT_EQ(Load(&current, stream, format), 0);
        EXPECT_EQ(Names(current), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }
}

TEST_F(ArchiveChildren, AFailedLoadLeavesNoChildMarkedForDeletion)
{
    for (const int format : kForms) {
        CSmartObject file;
        Add(&file, QStringLiteral("a"), 10);
        Add(&file, QStringLiteral("c"), 30);
        QByteArray stream = Save(&file, format);
        // The stream breaks inside the second child.
        if (format == CArchive::kXml)
            stream.replace(stream.lastIndexOf("  </ClassDefinition>\n  </Children>") - 1, 1, "X");
        else
            stream.chop(3);

        CSmartObject current;
        CDumbObject* a = Add(&current, QStringLiteral("a"));
        CDumbObject* b = Add(&current, QStringLiteral("b"));
        EXPECT_NE(Load(&current, stream, format), 0) << format;
        ASSERT_TRUE(IsLiveObject(a) && IsLiveObject(b));
        EXPECT_FALSE(a->IsObsolete());
        EXPECT_FALSE(b->IsObsolete());
        current.DeleteMarkedChildren();
        EXPECT_EQ(current.GetChild(QStringLiteral("b")), b) << format;
        EXPECT_EQ(a->GetIntProperty(kInt), 10);
    }
}

TEST_F(ArchiveChildren, AChildWhosePropertiesFailAfterTheirNameKeepsItsName)
{
    // The child's stored name differs from the one it is found by, and its block, which counts
    // one property more than it holds, breaks after all of them, the name among them.
    CSmartObject file;
    Add(&file, QStringLiteral("c"), 30);
    QByteArray stream = Save(&file, CArchive::kXml);
    ASSERT_EQ(stream.count("<Value>c</Value>"), 1);
    ASSERT_EQ(stream.count("<NumProperties>3</NumProperties>"), 1);
    stream.replace("<Value>c</Value>", "<Value>renamed</Value>");
    stream.replace("<NumProperties>3</NumProperties>", "<NumProperties>4</NumProperties>");

    CSmartObject current;
    CDumbObject* c = Add(&current, QStringLiteral("c"));
    EXPECT_NE(Load(&current, stream, CArchive::kXml), 0);
    ASSERT_TRUE(IsLiveObject(c));
    EXPECT_EQ(c->GetName(), QStringLiteral("c"));
    EXPECT_EQ(current.GetChild(QStringLiteral("c")), c) << "found by its name for the next file";
}

TEST_F(ArchiveChildren, AnObjectThatTakesNoNewChildKeepsAllItsOwnAndReadsPastTheOthers)
{
    for (const int format : kForms) {
        SCOPED_TRACE(format);
        // The stream: a child the object does not hold (with a child of its own), one it holds
        // under another class, and one it holds; it does not name the object's third child.
        CSmartObject file;
        auto* extra = Add<CArcNode>(&file, QStringLiteral("extra"), 1);
        Add(extra, QStringLiteral("inner"), 2);
        Add<CArcLeafB>(&file, QStringLiteral("a"), 3);
        Add(&file, QStringLiteral("b"), 40);
        const QByteArray stream = Save(&file, format);

        CArcFixedNode current;
        CDumbObject* a = Add<CArcLeafA>(&current, QStringLiteral("a"), 30);
        CDumbObject* b = Add(&current, QStringLiteral("b"), 4);
        CDumbObject* unnamed = Add(&current, QStringLiteral("unnamed"), 5);
        ASSERT_EQ(Load(&current, stream, format), 0);
        current.DeleteMarkedChildren();
        QStringList names = Names(current);
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("unnamed")}));
        EXPECT_EQ(current.GetChild(QStringLiteral("unnamed")), unnamed) << "kept though the stream does not name it";
        ASSERT_TRUE(IsLiveObject(a));
        EXPECT_EQ(current.GetChild(QStringLiteral("a")), a) << "its own child, not the stream's of another class";
        EXPECT_EQ(a->GetIntProperty(kInt), 30);
        EXPECT_EQ(current.GetChild(QStringLiteral("b")), b);
        EXPECT_EQ(b->GetIntProperty(kInt), 40) << "read after the dropped ones";
    }
}

TEST_F(ArchiveChildren, MoreChildrenThanTheCountFieldHoldsAreRefused)
{
    CSmartObject tree;
    for (int i = 0; i < 32768; ++i)
        tree.AddChild(new CDumbObject(QStringLiteral("n%1").arg(i), QString()));
    EXPECT_EQ(SaveFile(&tree, Path(), CArchive::kBinary), CSerializeError::kTooManyEntries);
    delete tree.GetChildAt(0);
    EXPECT_EQ(SaveFile(&tree, Path(), CArchive::kBinary), 0);
}

TEST_F(ArchiveChildren, ObjectsNestedTooDeeplyAreRefusedWhenRead)
{
    CSmartObject tree;
    CSmartObject* level = &tree;
    for (int i = 0; i < CArchive::kMaxNesting + 5; ++i)
        level = Add<CArcNode>(level, QStringLiteral("n"));
    const QByteArray stream = SaveBytes(&tree);
    CSmartObject loaded;
    EXPECT_EQ(LoadBytes(&loaded, stream), CSerializeError::kBadFileFormat);
    EXPECT_FALSE(CArchive::IsArchiveActive());
}

TEST(ChildOrder, MoveChildToIndexAndMarkAllChildren)
{
    CSmartObject parent;
    CDumbObject* a = Add(&parent, QStringLiteral("a"));
    CDumbObject* b = Add(&parent, QStringLiteral("b"));
    CDumbObject* c = Add(&parent, QStringLiteral("c"));
    CDumbObject stranger;
    struct Case
    {
        CDumbObject* child;
        qint32 index;
        bool moved;
    };
    const Case refused[] = {{a, 0, false}, {a, -1, false}, {a, 3, false}, {&stranger, 1, false}};
    for (const Case& test : refused) {
        EXPECT_EQ(parent.MoveChildToIndex(test.child, test.index), test.moved) << test.index;
        EXPECT_EQ(parent.GetChildren(), (QList<CDumbObject*>{a, b, c}));
    }
    EXPECT_TRUE(parent.MoveChildToIndex(a, 2));
    EXPECT_EQ(parent.GetChildren(), (QList<CDumbObject*>{c, b, a}));

    EXPECT_EQ(parent.MarkAllChildren(true), 3);
    EXPECT_TRUE(a->IsObsolete() && b->IsObsolete() && c->IsObsolete());
    EXPECT_EQ(parent.MarkAllChildren(false), 3);
    EXPECT_FALSE(a->IsObsolete() || b->IsObsolete() || c->IsObsolete());
}

}  // namespace
