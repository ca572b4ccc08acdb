#pragma once
// Class identity and the process-wide class registry.
//
// Every registered class carries four statics (name, identifier, command base, registration) and
// overrides GetClassID, GetClassName and CreateNew.  ZV_CLASS declares all of that inside the class;
// ZV_REGISTER_CLASS, in exactly one source file, registers the class with its base before main.

#include "SmartSystem/CCommonInterface.h"
#include "SmartSystem/ClassIdentity.h"
#include "mathematics/Crc32.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <string_view>

class CIdentificationSystem;

using ClassFactory = CIdentificationSystem* (*)();

// One record per registered class, owned by the registry.
class CClassEntry
{
public:
    CClassEntry(ClassFactory factory, const QString& className, qint32 baseClassId)
        : factory(factory), className(className), baseClassId(baseClassId)
    {
    }
    virtual ~CClassEntry() = default;

    ClassFactory factory;
    QString className;
    qint32 baseClassId;
};

class CIdentificationSystem : public CCommonInterface
{
public:
    static constexpr const char* s_className = "CIdentificationSystem";
    static constexpr qint32 s_classId = zv::ClassIdOf("CIdentificationSystem");
    static constexpr qint64 s_commandBase = zv::CommandBaseOf(s_classId);
    static const bool s_registered;

    CIdentificationSystem() = default;
    ~CIdentificationSystem() override = default;

    virtual qint32 GetClassID() const { return s_classId; }
    virtual QString GetClassName() const { return QString::fromLatin1(s_className); }
    virtual CIdentificationSystem* CreateNew() const { return new CIdentificationSystem; }

    // Registry.  The first registration of an identifier wins; later ones return false.
    static bool RegisterClass(qint32 classId, const QString& className, qint32 baseClassId, ClassFactory factory);
    // Used by ZV_REGISTER_CLASS: enters the name into the name map and registers with the base named.
    static bool RegisterClassNamed(const char* className, const char* baseClassName, ClassFactory factory);

    static qint32 ClassNameToId(const QString& name);  // enters the name into the name map
    static qint32 NameToId(const QString& name);       // does not touch the name map
    static constexpr qint64 ClassCommandBase(qint32 classId) { return zv::CommandBaseOf(classId); }
    static qint32 FindClassId(const QString& name, bool* found);
    static CIdentificationSystem* CreateObject(qint32 classId);
    static const CClassEntry* FindClassEntry(qint32 classId);

    static bool IsDerivedFrom(qint32 classId, qint32 baseClassId);
    static bool IsKindOfObject(const CIdentificationSystem* object, const CIdentificationSystem* other);
    static bool IsKindOfName(const CIdentificationSystem* object, const QString& className);
    static bool IsKindOf(const CIdentificationSystem* object, qint32 classId);
    static bool IsExactClass(const CIdentificationSystem* object, qint32 classId);

    // Identifiers of every registered class, in no particular order.
    static QList<qint32> RegisteredClassIds();

    static void ReleaseClassRegistry();
};

// Declares the identity of a registered class.  Put it first in the class body; it leaves the
// access at private, like Q_OBJECT.
#define ZV_CLASS(ThisClass)                                                                   \
public:                                                                                       \
    static constexpr const char* s_className = #ThisClass;                                    \
    static constexpr qint32 s_classId = zv::ClassIdOf(#ThisClass);                            \
    static constexpr qint64 s_commandBase = zv::CommandBaseOf(s_classId);                     \
    static const bool s_registered;                                                           \
    qint32 GetClassID() const override { return s_classId; }                                  \
    QString GetClassName() const override { return QString::fromLatin1(s_className); }        \
    ThisClass* CreateNew() const override { return new ThisClass; }                           \
                                                                                              \
private:

// Registers a class with the name of its base, from a static initialiser.  Exactly once per class,
// in its own source file.
#define ZV_REGISTER_CLASS(ThisClass, BaseClass)                                               \
    const bool ThisClass::s_registered = CIdentificationSystem::RegisterClassNamed(           \
        ThisClass::s_className, #BaseClass, []() -> CIdentificationSystem* { return new ThisClass; })
