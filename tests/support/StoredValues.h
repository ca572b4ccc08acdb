#pragma once
// Every value an object tree stores, key by key, for tests that save a tree and read it again (or
// compare two trees): the values are gathered under "<path> <key name>", the path naming each
// object by its name, its class and its place among its parent's children
// ("Map/AllCellTypes(CZV_AllCellTypes)#3/..."), the value as the archive's text form writes it.
//
// What is gathered is what the archive writes: the values an object holds (not its registered
// defaults) of keys with a name, without the keys marked as not stored or as belonging to the
// object's code, and the children of objects whose `SerializeChildren` is on.  A value that falls
// back to its default on reading shows as missing, one set only by the reading as added.
//
// Numbers compare equal up to rounding noise in their last digits (SameStoredValue).
//
// A comparison may allow changes that reading makes on purpose: each allowance is a pattern on the
// "<path> <key name>" text with the reason it is allowed; the test lists them so a reader sees what
// reading is meant to change.  CollectStoredValues can take the values of the keys marked as not
// stored too, for trees whose code sets them when the object is built (they must come back the
// same way after a reopen).
//
// The values can be written to a file and read back, for a save in one process and the comparison
// in the next.

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace zvtest {

using StoredValues = std::map<QString, QString>;

struct StoredValueOptions
{
    bool withNotStoredKeys = false;  // also the keys the archive leaves out (the code sets them)
};

inline void CollectStoredValues(const CDumbObject* object, const QString& path, StoredValues& values,
                                const StoredValueOptions& options = {})
{
    if (!object)
        return;
    for (const qint32 key : object->GetStoredKeys()) {
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        if (!descriptor || descriptor->systemMark || (descriptor->notStored && !options.withNotStoredKeys))
            continue;
        values[path + QLatin1Char(' ') + descriptor->keyName] =
            object->FormatPropertyValue(key, object->GetPropertyValue(key), false);
    }
    const auto* tree = dynamic_cast<const CSmartObject*>(object);
    if (!tree || !tree->GetBoolProperty(CSmartObject::kSerializeChildrenKey))
        return;
    qint32 index = 0;
    for (const CDumbObject* child : tree->GetChildren())
        CollectStoredValues(child,
                            path + QStringLiteral("/%1(%2)#%3").arg(child->GetName(), child->GetClassName()).arg(index++),
                            values, options);
}

// The values of an object and its descendants under the given path.
inline StoredValues StoredValuesOf(const CDumbObject* root, const QString& path, const StoredValueOptions& options = {})
{
    StoredValues values;
    if (root)
        CollectStoredValues(root, path, values, options);
    return values;
}

// The values of an object and its descendants, the object's own path being its name.
inline StoredValues StoredValuesOf(const CDumbObject* root, const StoredValueOptions& options = {})
{
    return StoredValuesOf(root, root ? root->GetName() : QString(), options);
}

// A change that reading makes on purpose: keys matching the pattern (a regular expression on
// "<path> <key name>") may differ, be missing or be added; the reason says why.
struct AllowedChange
{
    QString pattern;
    QString reason;
};

inline bool IsAllowed(const QString& where, const std::vector<AllowedChange>& allowed)
{
    for (const AllowedChange& change : allowed)
        if (QRegularExpression(change.pattern).match(where).hasMatch())
            return true;
    return false;
}

// The values that match none of the allowances.
inline StoredValues WithoutAllowed(const StoredValues& values, const std::vector<AllowedChange>& allowed)
{
    StoredValues kept;
    for (const auto& [where, value] : values)
        if (!IsAllowed(where, allowed))
            kept.emplace(where, value);
    return kept;
}

// Two stored texts say the same: equal, or both numbers equal up to rounding in their last
// digits (within 1e-12 of the smaller magnitude; within 1e-12 of each other when one is 0), as a
// value derived again from the same inputs comes out.
inline bool SameStoredValue(const QString& saved, const QString& read)
{
    if (saved == read)
        return true;
    bool savedNumber = false;
    bool readNumber = false;
    const double a = saved.toDouble(&savedNumber);
    const double b = read.toDouble(&readNumber);
    if (!savedNumber || !readNumber)
        return false;
    if (a == 0 || b == 0)
        return std::fabs(a - b) <= 1e-12;
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

struct StoredValueDifference
{
    QString where;
    QString saved;  // empty and `missingBefore` when reading added the key
    QString read;   // empty and `missingAfter` when reading dropped it
    bool missingBefore = false;
    bool missingAfter = false;
};

// Every difference not allowed, in key order.
inline std::vector<StoredValueDifference> StoredValueDifferences(const StoredValues& saved, const StoredValues& read,
                                                                 const std::vector<AllowedChange>& allowed = {})
{
    std::vector<StoredValueDifference> differences;
    for (const auto& [where, value] : saved) {
        if (IsAllowed(where, allowed))
            continue;
        const auto found = read.find(where);
        if (found == read.end())
            differences.push_back({where, value, QString(), false, true});
        else if (!SameStoredValue(value, found->second))
            differences.push_back({where, value, found->second});
    }
    for (const auto& [where, value] : read)
        if (saved.find(where) == saved.end() && !IsAllowed(where, allowed))
            differences.push_back({where, QString(), value, true, false});
    return differences;
}

// The differences, one line each, at most `limit` of them and the count of all; empty when the
// two agree but for what is allowed.
inline QString DescribeStoredValueDifferences(const StoredValues& saved, const StoredValues& read,
                                              const std::vector<AllowedChange>& allowed = {}, int limit = 40)
{
    const std::vector<StoredValueDifference> differences = StoredValueDifferences(saved, read, allowed);
    QStringList lines;
    for (const StoredValueDifference& difference : differences) {
        if (qsizetype(lines.size()) >= limit)
            break;
        if (difference.missingAfter)
            lines << QStringLiteral("missing: ") + difference.where + QStringLiteral(" = ") + difference.saved;
        else if (difference.missingBefore)
            lines << QStringLiteral("added: ") + difference.where + QStringLiteral(" = ") + difference.read;
        else
            lines << QStringLiteral("changed: ") + difference.where + QStringLiteral(": ") + difference.saved
                         + QStringLiteral(" -> ") + difference.read;
    }
    if (differences.size() > size_t(limit))
        lines << QStringLiteral("... %1 differences in all").arg(differences.size());
    return lines.join(QLatin1Char('\n'));
}

// The values as a file, for a comparison in another process: one "<path> <key name>" line and one
// value line each, line breaks in either escaped.
inline QString EscapeStoredLine(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

inline QString UnescapeStoredLine(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            ++i;
            plain += text[i] == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : text[i];
        } else {
            plain += text[i];
        }
    }
    return plain;
}

inline bool WriteStoredValues(const QString& path, const StoredValues& values)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes;
    for (const auto& [where, value] : values)
        bytes += (EscapeStoredLine(where) + QLatin1Char('\n') + EscapeStoredLine(value) + QLatin1Char('\n')).toUtf8();
    return file.write(bytes) == bytes.size();
}

// The values written by WriteStoredValues; empty when the file cannot be read.
inline StoredValues ReadStoredValues(const QString& path)
{
    StoredValues values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        values[UnescapeStoredLine(lines[i])] = UnescapeStoredLine(lines[i + 1]);
    return values;
}

}  // namespace zvtest
