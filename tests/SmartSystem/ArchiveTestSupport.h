#pragma once
// Saving and reading object trees through the archive for the archive tests, the way the object
// files do it: class definition, body, end of the class definition, and the archive ended in every
// failure case.

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

namespace archivetest {

// Test keys, one for every type code that holds a value (registered in ArchiveTestSupport.cpp).
inline constexpr qint32 kText = zv::KeyIdOf("ArcText");
inline constexpr qint32 kInt = zv::KeyIdOf("ArcInt");
inline constexpr qint32 kSwitch = zv::KeyIdOf("ArcSwitch");
inline constexpr qint32 kUInt = zv::KeyIdOf("ArcUInt");
inline constexpr qint32 kReal = zv::KeyIdOf("ArcReal");
inline constexpr qint32 kRect = zv::KeyIdOf("ArcRect");
inline constexpr qint32 kPoint = zv::KeyIdOf("ArcPoint");
inline constexpr qint32 kRectF = zv::KeyIdOf("ArcRectF");
inline constexpr qint32 kPointF = zv::KeyIdOf("ArcPointF");
inline constexpr qint32 kColour = zv::KeyIdOf("ArcColour");
inline constexpr qint32 kFile = zv::KeyIdOf("ArcFile");
inline constexpr qint32 kFont = zv::KeyIdOf("ArcFont");
inline constexpr qint32 kLine = zv::KeyIdOf("ArcLine");
inline constexpr qint32 kFill = zv::KeyIdOf("ArcFill");
inline constexpr qint32 kPassword = zv::KeyIdOf("ArcPassword");
inline constexpr qint32 kAny = zv::KeyIdOf("ArcAny");
inline constexpr qint32 kChoice = zv::KeyIdOf("ArcChoice");
inline constexpr qint32 kSizeF = zv::KeyIdOf("ArcSizeF");
inline constexpr qint32 kBytes = zv::KeyIdOf("ArcBytes");
inline constexpr qint32 kWeb = zv::KeyIdOf("ArcWeb");
inline constexpr qint32 kInt64 = zv::KeyIdOf("ArcInt64");
inline constexpr qint32 kUInt64 = zv::KeyIdOf("ArcUInt64");
// A key whose changes are announced.
inline constexpr qint32 kNotifying = zv::KeyIdOf("ArcNotifying");

// The code of the error raised, 0 when the call went through.
template <class Work>
int RunArchive(Work work)
{
    try {
        work();
        CArchive::EndArchive();
        return 0;
    } catch (CSerializeError* error) {
        CArchive::EndArchive();
        return error->GetCode();
    }
}

inline void WriteObject(CArchive* archive, CDumbObject* object)
{
    archive->SerializeClassDefinition(object);
    object->Serialize(*archive);
    archive->EndClassDefinition();
}

inline void ReadObject(CArchive* archive, CDumbObject* object)
{
    archive->SerializeClassDefinition(nullptr);
    object->Serialize(*archive);
    archive->EndClassDefinition();
}

inline int SaveFile(CDumbObject* object, const QString& path, int format)
{
    return RunArchive([&] { WriteObject(CArchive::BeginArchive(CArchive::kStoring, path, format), object); });
}

inline int LoadFile(CDumbObject* object, const QString& path, int format)
{
    return RunArchive([&] { ReadObject(CArchive::BeginArchive(CArchive::kLoading, path, format), object); });
}

inline QByteArray SaveBytes(CDumbObject* object)
{
    QByteArray bytes;
    RunArchive([&] { WriteObject(CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes), object); });
    return bytes;
}

inline int LoadBytes(CDumbObject* object, QByteArray bytes)
{
    return RunArchive([&] { ReadObject(CArchive::BeginMemoryArchive(CArchive::kLoading, &bytes), object); });
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Removes every stored value but the name, so that a test object stores exactly what the test
// gives it; tree objects keep SmartSystemType 1.
inline void KeepOnlyName(CDumbObject* object)
{
    const bool tree = dynamic_cast<CSmartObject*>(object) != nullptr;
    for (const qint32 key : object->GetStoredKeys()) {
        if (key != CLinkageSystem::kNameKey && (key != CDumbObject::kSmartSystemTypeKey || !tree))
            object->RemoveProperty(key);
    }
}

// The three-object tree of the XML fixture three_objects.xml: a root with two simple type
// codes and the five special characters, a leaf with the other simple type codes and a branch
// with a two-line text, a value of any type and a byte array.  The caller owns the root.
CSmartObject* NewFixtureTree();
// The fixture file's path.
QString FixturePath(const QString& name);

}  // namespace archivetest
