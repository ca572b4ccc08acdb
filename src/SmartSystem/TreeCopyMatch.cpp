#include "SmartSystem/TreeCopyMatch.h"

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>

namespace zv::treecopy {

namespace {

// The keys a copy takes from its source (CPropertyManager::CopyPropertiesFrom) and removes from
// its target when the source lacks them.
bool CopiedKey(qint32 key)
{
    if (key == CDumbObject::kNameKey)
        return false;
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    return descriptor && !descriptor->systemMark && !descriptor->notStored;
}

bool SameValues(const CDumbObject& target, const CDumbObject& source, Target how)
{
    const QList<qint32> targetKeys = target.GetStoredKeys();
    const QList<qint32> sourceKeys = source.GetStoredKeys();
    if (how == Target::Fresh && targetKeys != sourceKeys)
        return false;
    // Kept: the copied keys of both, walked side by side in their ascending order.
    qsizetype t = 0;
    qsizetype s = 0;
    for (;;) {
        while (how == Target::Kept && t < targetKeys.size() && !CopiedKey(targetKeys[t]))
            ++t;
        while (how == Target::Kept && s < sourceKeys.size() && !CopiedKey(sourceKeys[s]))
            ++s;
        if (t == targetKeys.size() || s == sourceKeys.size())
            return t == targetKeys.size() && s == sourceKeys.size();
        if (targetKeys[t] != sourceKeys[s])
            return false;
        const QVariant* a = target.FindStoredValue(targetKeys[t]);
        const QVariant* b = source.FindStoredValue(sourceKeys[s]);
        if (!a || !b || !SameValue(*a, *b))
            return false;
        ++t;
        ++s;
    }
}

bool IsLink(const CDumbObject& object)
{
    if (object.GetLinkTarget())
        return true;
    // Read as stored: the value read with its default costs more than the rest of the check.
    const QVariant* type = object.FindStoredValue(CLinkageSystem::kLinkTypeKey);
    return type && type->toInt() == CLinkageSystem::kLinkObject;
}

// A null text and an empty one are written apart: equal texts are the same only when both or
// neither are null.
bool SameText(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.isNull() == b.isNull() && a == b;
}

bool SameTexts(const QStringList& a, const QStringList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameText);
}

}  // namespace

bool SameValue(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (!a.isValid())
        return true;
    // The value's own null mark is written with it.
    if (a.data_ptr().is_null != b.data_ptr().is_null)
        return false;
    switch (a.metaType().id()) {
    case QMetaType::Double:
        return std::bit_cast<quint64>(*static_cast<const double*>(a.constData()))
               == std::bit_cast<quint64>(*static_cast<const double*>(b.constData()));
    case QMetaType::Float:
        return std::bit_cast<quint32>(*static_cast<const float*>(a.constData()))
               == std::bit_cast<quint32>(*static_cast<const float*>(b.constData()));
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::QChar:
        return std::memcmp(a.constData(), b.constData(), size_t(a.metaType().sizeOf())) == 0;
    case QMetaType::QString:
        return SameText(*static_cast<const QString*>(a.constData()),
                        *static_cast<const QString*>(b.constData()));
    case QMetaType::QByteArray:
        return SameBytes(*static_cast<const QByteArray*>(a.constData()),
                         *static_cast<const QByteArray*>(b.constData()));
    case QMetaType::QStringList:
        return SameTexts(*static_cast<const QStringList*>(a.constData()),
                         *static_cast<const QStringList*>(b.constData()));
    default:
        // Other types (colours, lists of values) are not taken apart: they count as changed.
        return false;
    }
}

bool HoldsCopyOf(const CDumbObject* target, const CDumbObject* source, Target how)
{
    if (!target || !source || target == source)
        return false;
    if (typeid(*target) != typeid(*source) || target->GetClassID() != source->GetClassID()
        || target->GetClassVersion() != source->GetClassVersion())
        return false;
    if (IsLink(*target) || IsLink(*source))
        return false;
    if (how == Target::Fresh && target->GetName() != source->GetName())
        return false;
    if (!SameValues(*target, *source, how))
        return false;
    const CSmartObject* targetTree = CSmartObject::AsTree(target);
    const CSmartObject* sourceTree = CSmartObject::AsTree(source);
    if (!targetTree || !sourceTree)
        return !targetTree && !sourceTree;
    // Children the object makes on demand are not compared: they count as changed.
    if (targetTree->AreChildrenPending() || sourceTree->AreChildrenPending())
        return false;
    if (!target->IsChildrenCopyEnabled())
        return targetTree->GetChildCount() == 0;
    return HoldsCopiesOfChildren(targetTree, sourceTree);
}

bool HoldsCopiesOfChildren(const CSmartObject* target, const CSmartObject* source)
{
    if (!target || !source || target->AreChildrenPending() || source->AreChildrenPending())
        return false;
    const QList<CDumbObject*>& targetChildren = target->GetChildren();
    const QList<CDumbObject*>& sourceChildren = source->GetChildren();
    if (targetChildren.size() != sourceChildren.size())
        return false;
    for (qsizetype i = 0; i < targetChildren.size(); ++i) {
        if (!HoldsCopyOf(targetChildren[i], sourceChildren[i], Target::Fresh))
            return false;
    }
    return true;
}

}  // namespace zv::treecopy
