// The tree object's body in archives and its children block.
#include "SmartSystem/CSmartObject.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/LiveObjectEndings.h"
#include "SmartSystem/UniqueListIndex.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>

#include <algorithm>
#include <memory>

namespace {

const QString kChildrenOpen = QStringLiteral("<Children>");
const QString kChildrenClose = QStringLiteral("</Children>");
const QString kNumChildren = QStringLiteral("NumChildren");

// While the parent handles an object's children itself, the object's own body leaves them alone.
// The body may let events run that end the object; when no object at all ended meanwhile, as in
// nearly every body, the object is known to live without a look-up.
class ChildrenCopyOff
{
public:
    explicit ChildrenCopyOff(CDumbObject* object)
        : m_object(object), m_ended(zv::EndedLiveObjects()), m_was(object->IsChildrenCopyEnabled())
    {
        m_object->SetChildrenCopyEnabled(false);
    }
    ~ChildrenCopyOff()
    {
        if (zv::EndedLiveObjects() == m_ended || IsLiveObject(m_object))
            m_object->SetChildrenCopyEnabled(m_was);
    }
    ChildrenCopyOff(const ChildrenCopyOff&) = delete;
    ChildrenCopyOff& operator=(const ChildrenCopyOff&) = delete;

private:
    CDumbObject* m_object;
    quint64 m_ended;
    bool m_was;
};

// A placeholder for an object of an unknown class takes SmartSystemType from the stream, so that
// it reads the children block exactly when the stream has one.  The key's system mark is lifted
// for that one body and put back however the read ends.
class SmartSystemTypeFromStream
{
public:
    explicit SmartSystemTypeFromStream(bool active)
        : m_descriptor(active ? CPropertyManager::FindPropertyDescriptor(CDumbObject::kSmartSystemTypeKey) : nullptr)
    {
        if (m_descriptor) {
            m_was = m_descriptor->systemMark;
            m_descriptor->systemMark = false;
        }
    }
    ~SmartSystemTypeFromStream()
    {
        if (m_descriptor)
            m_descriptor->systemMark = m_was;
    }
    SmartSystemTypeFromStream(const SmartSystemTypeFromStream&) = delete;
    SmartSystemTypeFromStream& operator=(const SmartSystemTypeFromStream&) = delete;

private:
    CPropertyRegisterItem* m_descriptor;
    bool m_was = true;
};

class NestingLevel
{
public:
    explicit NestingLevel(CArchive& archive) : m_archive(archive) { m_archive.EnterObject(); }
    ~NestingLevel() { m_archive.LeaveObject(); }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    CArchive& m_archive;
};

}  // namespace

void CSmartObject::Serialize(CArchive& archive)
{
    // Only a watch someone has asked for is reset; a new one starts from its making.
    if (m_rare)
        m_rare->stopWatch.Reset();
    if (archive.GetStatusBar() && archive.ShowProgress())
        ProcessAppEvents(QEventLoop::ExcludeUserInputEvents, 1);
    PrepareSerialize(archive);
    // The form the object is read in is its own setting: the stored one (which for a sound file
    // is that same form) never replaces it, so that a damaged file's, read whole or in part,
    // cannot make the next save or open fail.
    const bool loading = archive.IsLoading();
    const quint32 format = loading ? GetUIntProperty(kFileFormatKey) : 0;
    const auto keepFormat = [&] {
        if (loading && GetUIntProperty(kFileFormatKey) != format)
            SetUIntProperty(kFileFormatKey, format, kNotifyWhenKeyNotifies);
    };
    try {
        CDumbObject::Serialize(archive);
    } catch (...) {
        keepFormat();
        throw;
    }
    keepFormat();
    if (IsChildrenCopyEnabled())
        SerializeChildren(archive, false);
}

void CSmartObject::SerializeChildren(CArchive& archive, bool discard)
{
    const qint16 keptVersion = archive.GetObjectVersion();
    DeleteMarkedChildren();
    if (GetBoolProperty(kSerializeChildrenKey)) {
        if (archive.IsStoring())
            WriteChildrenBlock(archive);
        else
            ReadChildrenBlock(archive, discard);
    }
    if (archive.IsLoading() && quint16(keptVersion) != GetClassVersion())
        ConvertFromVersion(quint16(keptVersion));
    archive.SetObjectVersion(keptVersion);
    OnChildrenSerialized(archive);
    if (archive.IsLoading())
        NotifyChildrenChanged();
}

void CSmartObject::WriteChildEntry(CArchive& archive, CDumbObject* child)
{
    archive.SerializeClassDefinition(child);
    {
        ChildrenCopyOff copyOff(child);
        child->Serialize(archive);
    }
    if (CSmartObject* tree = AsTree(child))
        tree->SerializeChildren(archive, false);
    archive.EndClassDefinition();
}

void CSmartObject::WriteChildrenBlock(CArchive& archive)
{
    // Pending children the object can write as their objects would are left pending.
    const qint32 pending = m_childrenPending ? PendingChildEntriesToWrite(archive) : 0;
    if (pending < 0)
        MakeChildrenIfPending();
    const QList<CDumbObject*> children = m_children;
    const qsizetype count = children.size() + std::max(pending, 0);
    // The count field is 16 bits wide: a larger count would make the whole file unreadable.
    CArchive::CheckBlockCount(count);
    if (archive.IsXml()) {
        archive.WriteLine(kChildrenOpen);
        CArchive::RaiseIndent();
        archive.WriteRawLine(CArchive::WriteIntItem(kNumChildren, count));
    } else {
        *archive.GetDataStream() << qint16(count);
    }
    for (CDumbObject* child : children)
        WriteChildEntry(archive, child);
    if (pending > 0) {
        // Made meanwhile (by a child's write): they are objects now, after those written.
        if (!m_childrenPending) {
            const QList<CDumbObject*> made = m_children.mid(children.size(), pending);
            if (made.size() != pending)
                throw CSerializeError::Set(CSerializeError::kWriteFailed, BuildObjectPath(this));
            for (CDumbObject* child : made)
                WriteChildEntry(archive, child);
        } else {
            WritePendingChildEntries(archive, pending);
        }
    }
    if (archive.IsXml()) {
        CArchive::LowerIndent();
        archive.WriteLine(kChildrenClose);
    }
}

void CSmartObject::ReadChildrenBlock(CArchive& archive, bool discard)
{
    // The stream's children merge into all the current ones.
    MakeChildrenIfPending();
    qint16 count = 0;
    if (archive.IsXml()) {
        // The object's path names it in the errors of the block's head; only the text form has them.
        const QString detail = QStringLiteral("Object: ") + BuildObjectPath(this);
        archive.ExpectLine(kChildrenOpen, detail);
        count = qint16(CArchive::ReadIntItem(kNumChildren, archive.ReadLine()));
        if (count < 0)
            throw CSerializeError::Set(CSerializeError::kNegativeChildCount, detail);
    } else {
        // A stream without a children block here holds the next class definition, whose tag
        // reads as a negative count: the bytes are left to the next reader and there are no
        // children.  A stream that ends here was cut short: reading it as complete would lose
        // the rest of the document and delete the children the object has.
        archive.RequireBytes(qint64(sizeof(qint16)));
        QDataStream& stream = *archive.GetDataStream();
        stream.startTransaction();
        stream >> count;
        if (stream.status() != QDataStream::Ok || count < 0) {
            stream.rollbackTransaction();
            count = 0;
        } else {
            stream.commitTransaction();
        }
    }

    NestingLevel level(archive);
    QList<CDumbObject*> markedByLoad;
    // A child the stream does not name goes, unless it is one the object would not take from a
    // stream: an object whose children are all made by the program keeps every one of them.
    for (CDumbObject* child : std::as_const(m_children)) {
        if (child->GetIntProperty(kUserDeletableKey) != kNotDeletable
            && TakesNewChildFromStream(child->GetName(), child->GetClassID())) {
            child->SetObsolete(true);
            markedByLoad.append(child);
        }
    }
    // An object that held no child when the block began may take entries as pending children
    // (TakeChildEntryAsPending); its children then stand in the stream's order throughout.
    const bool mayTakePending = !discard && !archive.IsXml() && m_children.isEmpty();
    try {
        QList<CDumbObject*> inFileOrder;
        for (qint16 i = 0; i < count; ++i) {
            if (mayTakePending) {
                if (TakeChildEntryAsPending(archive))
                    continue;
                // The entries taken so far come before this one.
                if (m_childrenPending) {
                    const qsizetype made = m_children.size();
                    MakeChildrenNow();
                    for (qsizetype at = made; at < m_children.size(); ++at)
                        inFileOrder.append(m_children.at(at));
                }
            }
            archive.SerializeClassDefinition(nullptr);
            if (CDumbObject* kept = ReadChild(archive, discard, markedByLoad))
                inFileOrder.append(kept);
            archive.EndClassDefinition();
        }
        // The children the stream names come first, in its order.  They are placed by identity:
        // positions noted while reading go stale when a child is replaced or dropped.
        // Pending children stand after all those the stream named and are none of them: the
        // positions are looked up without making them, and only a move makes them first.
        if (m_keepStoredOrder && !m_isMirror && !m_broadcastsChildList) {
            qint32 target = 0;
            for (CDumbObject* child : std::as_const(inFileOrder)) {
                const qint32 at = qint32(zv::IndexOfUniqueEntry(m_children, child));
                if (at < target)
                    continue;  // not a child any more, or named twice and placed already
                if (at != target) {
                    MakeChildrenIfPending();
                    MoveChild(m_children.at(target), child, true, false);
                }
                ++target;
            }
        }
        DeleteMarkedChildren();
        if (archive.IsXml())
            archive.ExpectLine(kChildrenClose);
    } catch (...) {
        // A failed read deletes nothing: the marks this read set would otherwise delete the
        // user's children at the next clean-up.
        for (CDumbObject* child : std::as_const(markedByLoad))
            if (IsLiveObject(child) && child->GetParent() == this)
                child->SetObsolete(false);
        throw;
    }
}

bool CSmartObject::TakeChildEntryAsPending(CArchive& /*archive*/)
{
    return false;
}

qint32 CSmartObject::PendingChildEntriesToWrite(const CArchive& /*archive*/) const
{
    return -1;
}

void CSmartObject::WritePendingChildEntries(CArchive& /*archive*/, qint32 /*count*/) {}

CDumbObject* CSmartObject::ReadChild(CArchive& archive, bool discard, QList<CDumbObject*>& markedByLoad)
{
    QString name = archive.GetObjectName();
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qint32 classId = archive.GetClassId();
    CDumbObject* found = !m_nameIndex.isEmpty() && !name.isEmpty() ? m_nameIndex.value(name, nullptr) : nullptr;

    if (found && found->GetClassID() == classId) {
        {
            ChildrenCopyOff copyOff(found);
            found->Serialize(archive);
        }
        if (!IsLiveObject(found))
            return nullptr;
        found->SetObsolete(false);
        if (CSmartObject* tree = AsTree(found))
            tree->SerializeChildren(archive, false);
        return IsLiveObject(found) && found->GetParent() == this ? found : nullptr;
    }
    // Only scriptable objects can be children; anything else the registry could make for the
    // identifier counts as an unknown class.
    std::unique_ptr<CIdentificationSystem> created(CIdentificationSystem::CreateObject(classId));
    std::unique_ptr<CDumbObject> object;
    if (auto* dumb = dynamic_cast<CDumbObject*>(created.get())) {
        created.release();
        object.reset(dumb);
    }
    created.reset();
    const bool placeholder = !object;
    if (placeholder) {
        object = std::make_unique<CSmartObject>();
        object->SetObsolete(true);
    }

    // The stream's object takes the place of a child of another class of that name, unless the
    // object takes no new child or the child is one the program made (not deletable: its parent
    // and the code around it count on it, and nothing would make it again); then the child keeps
    // its place and the stream's object is read and dropped.
    bool takesNew = TakesNewChildFromStream(name, classId);
    if (found) {
        markedByLoad.removeAll(found);
        if (found->GetIntProperty(kUserDeletableKey) == kNotDeletable)
            takesNew = false;
        if (takesNew)
            RemoveChild(found);
        else
            found->SetObsolete(false);
    }
    const bool dropping = discard || placeholder || !takesNew;
    // The object lives for certain while no scriptable object has ended since it was made.
    const quint64 ended = zv::EndedLiveObjects();
    {
        SmartSystemTypeFromStream fromStream(placeholder);
        ChildrenCopyOff copyOff(object.get());
        object->Serialize(archive);
    }

    CDumbObject* child = object.get();
    bool keep = !dropping;
    if (keep) {
        CDumbObject* raw = object.release();
        if (!AddChild(raw)) {
            keep = false;
            // Refused: the object is still ours to read to its end and delete, unless a hook
            // already took or deleted it.
            if (IsLiveObject(raw) && !raw->GetParent())
                object.reset(raw);
            child = object.get();
        }
    }
    if (child) {
        if (CSmartObject* tree = AsTree(child))
            tree->SerializeChildren(archive, !keep);
    }
    if (!keep)
        return nullptr;
    return (zv::EndedLiveObjects() == ended || IsLiveObject(child)) && child->GetParent() == this ? child : nullptr;
}
