#include "SmartSystem/CIdentificationSystem.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>

#include <memory>

namespace {

using ClassTable = QHash<qint32, CClassEntry*>;
using NameMap = QMap<QString, qint32>;

// Both tables are created on first use, so registrations from any source file may run before main
// in any order.  They are plain pointers so that ReleaseClassRegistry can free them and a later
// use can create them again.
ClassTable*& classTable()
{
    static ClassTable* table = nullptr;
    return table;
}

NameMap*& nameMap()
{
    static NameMap* map = nullptr;
    return map;
}

ClassTable& ensureClassTable()
{
    if (!classTable())
        classTable() = new ClassTable;
    return *classTable();
}

NameMap& ensureNameMap()
{
    if (!nameMap())
        nameMap() = new NameMap;
    return *nameMap();
}

}  // namespace

ZV_REGISTER_CLASS(CIdentificationSystem, CCommonInterface);

bool CIdentificationSystem::RegisterClass(qint32 classId, const QString& className, qint32 baseClassId,
                                          ClassFactory factory)
{
    ClassTable& table = ensureClassTable();
    if (table.contains(classId))
        return false;
    table.insert(classId, new CClassEntry(factory, className, baseClassId));
    return true;
}

bool CIdentificationSystem::RegisterClassNamed(const char* className, const char* baseClassName,
                                               ClassFactory factory)
{
    const QString name = QString::fromLatin1(className);
    return RegisterClass(ClassNameToId(name), name, NameToId(QString::fromLatin1(baseClassName)), factory);
}

qint32 CIdentificationSystem::ClassNameToId(const QString& name)
{
    const qint32 id = static_cast<qint32>(Crc32OfString(name));
    NameMap& map = ensureNameMap();
    if (!map.contains(name))
        map.insert(name, id);
    return id;
}

qint32 CIdentificationSystem::NameToId(const QString& name)
{
    return static_cast<qint32>(Crc32OfString(name));
}

qint32 CIdentificationSystem::FindClassId(const QString& name, bool* found)
{
    if (found)
        *found = false;
    const NameMap* map = nameMap();
    if (!map)
        return 0;
    const auto it = map->constFind(name);
    if (it == map->constEnd())
        return 0;
    if (found)
        *found = true;
    return it.value();
}

const CClassEntry* CIdentificationSystem::FindClassEntry(qint32 classId)
{
    const ClassTable* table = classTable();
    return table ? table->value(classId, nullptr) : nullptr;
}

CIdentificationSystem* CIdentificationSystem::CreateObject(qint32 classId)
{
    const CClassEntry* entry = FindClassEntry(classId);
    if (!entry || !entry->factory)
        return nullptr;
    return entry->factory();
}

bool CIdentificationSystem::IsDerivedFrom(qint32 classId, qint32 baseClassId)
{
    static constexpr qint32 commonInterfaceId = zv::ClassIdOf("CCommonInterface");
    // The registry can only hold a finite chain, but a corrupt registration could form a cycle;
    // the step limit keeps the walk finite whatever was registered.
    for (int steps = 0; steps < 4096; ++steps) {
        if (classId == baseClassId)
            return true;
        if (classId == commonInterfaceId)
            return false;
        const CClassEntry* entry = FindClassEntry(classId);
        if (!entry)
            return false;
        classId = entry->baseClassId;
    }
    return false;
}

bool CIdentificationSystem::IsKindOfObject(const CIdentificationSystem* object, const CIdentificationSystem* other)
{
    if (!object || !other)
        return false;
    return IsDerivedFrom(object->GetClassID(), other->GetClassID());
}

bool CIdentificationSystem::IsKindOfName(const CIdentificationSystem* object, const QString& className)
{
    if (!object)
        return false;
    return IsDerivedFrom(object->GetClassID(), static_cast<qint32>(Crc32OfString(className)));
}

bool CIdentificationSystem::IsKindOf(const CIdentificationSystem* object, qint32 classId)
{
    return object && IsDerivedFrom(object->GetClassID(), classId);
}

bool CIdentificationSystem::IsExactClass(const CIdentificationSystem* object, qint32 classId)
{
    return object && object->GetClassID() == classId;
}

QList<qint32> CIdentificationSystem::RegisteredClassIds()
{
    const ClassTable* table = classTable();
    return table ? table->keys() : QList<qint32>();
}

void CIdentificationSystem::ReleaseClassRegistry()
{
    if (ClassTable* table = classTable()) {
        qDeleteAll(*table);
        delete table;
        classTable() = nullptr;
    }
    delete nameMap();
    nameMap() = nullptr;
}
