#pragma once
// Every value a subtree of objects stores and an archive keeps, under "<path> <key name>", the
// path naming each object by its name, its class and its place among its parent's children; and
// the differences of two such collections, one line each.  For tests that save a document and
// read it back.

#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QStringList>

#include <map>

namespace zvtest {

using StoredValues = std::map<QString, QString>;

inline void CollectStoredValues(const CDumbObject* object, const QString& path, StoredValues& values)
{
    for (const qint32 key : object->GetStoredKeys()) {
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        if (!descriptor || descriptor->notStored || descriptor->systemMark)
            continue;
        values[path + QLatin1Char(' ') + descriptor->keyName] =
            object->FormatPropertyValue(key, object->GetPropertyValue(key), false);
    }
    const auto* tree = dynamic_cast<const CSmartObject*>(object);
    if (!tree)
        return;
    qint32 index = 0;
    for (const CDumbObject* child : tree->GetChildren())
        CollectStoredValues(
            child, path + QStringLiteral("/%1(%2)#%3").arg(child->GetName(), child->GetClassName()).arg(index++), values);
}

inline StoredValues StoredValuesOf(const CDumbObject* object, const QString& path)
{
    StoredValues values;
    if (object)
        CollectStoredValues(object, path, values);
    return values;
}

// The differences, one line each, at most `limit` of them.
inline QString StoredValueDifferences(const StoredValues& saved, const StoredValues& read, int limit = 40)
{
    QStringList lines;
    int total = 0;
    const auto note = [&](const QString& line) {
        if (++total <= limit)
            lines << line;
    };
    for (const auto& [key, value] : saved) {
        const auto found = read.find(key);
        if (found == read.end())
            note(QStringLiteral("missing: ") + key + QStringLiteral(" = ") + value);
        else if (found->second != value)
            note(QStringLiteral("changed: ") + key + QStringLiteral(": ") + value + QStringLiteral(" -> ") + found->second);
    }
    for (const auto& [key, value] : read) {
        if (saved.find(key) == saved.end())
            note(QStringLiteral("added: ") + key + QStringLiteral(" = ") + value);
    }
    if (total > limit)
        lines << QStringLiteral("... %1 differences in all").arg(total);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace zvtest
