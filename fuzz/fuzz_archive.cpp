// Fuzz target: the bytes as an object archive, loaded through the open road of a tree object
// into a fresh tree of registered classes, once read as XML and once as BINARY.  A damaged or
// crafted archive must end in the archive's load error; anything else the sanitizers or libFuzzer
// see is a finding.
#include "FuzzSupport.h"

#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QFile>

namespace {

constexpr qint32 kFuzzNumberKey = zv::KeyIdOf("FuzzArchiveNumber");
constexpr qint32 kFuzzTextKey = zv::KeyIdOf("FuzzArchiveText");
constexpr qint32 kFuzzRealKey = zv::KeyIdOf("FuzzArchiveReal");
ZV_REGISTER_PROPERTY_KEY(kFuzzNumberKey, "FuzzArchiveNumber", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kFuzzTextKey, "FuzzArchiveText", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(kFuzzRealKey, "FuzzArchiveReal", PropertyType::Real, 0.0);

// A small tree with values of several types, saved in the form asked.
QByteArray SavedTree(quint32 format, int children)
{
    CSmartObject object(QStringLiteral("Saved"), QStringLiteral("a saved tree"));
    object.SetUIntProperty(CSmartObject::kFileFormatKey, format, CPropertyManager::kSilent);
    object.SetIntProperty(kFuzzNumberKey, -7, CPropertyManager::kSilent);
    object.SetStringProperty(kFuzzTextKey, QStringLiteral("text with <angles> & \"quotes\""), CPropertyManager::kSilent);
    object.SetDoubleProperty(kFuzzRealKey, 2.5, CPropertyManager::kSilent);
    CSmartObject* parent = &object;
    for (int i = 0; i < children; ++i) {
        auto* child = new CSmartObject(QStringLiteral("Child %1").arg(i), QString());
        child->SetIntProperty(kFuzzNumberKey, i, CPropertyManager::kSilent);
        parent->AddChild(child);
        if (i % 2 == 1)
            parent = child;
    }
    const QString path = zvfuzz::TempFolder() + (format == 1 ? QStringLiteral("seed.xml") : QStringLiteral("seed.bin"));
    if (!object.Save(path, false, true, false))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteSeeds(const QString& folder)
{
    for (const quint32 format : {1u, 0u}) {
        const QString ext = format == 1 ? QStringLiteral(".xml") : QStringLiteral(".bin");
        zvfuzz::WriteSeed(folder, QStringLiteral("single") + ext, SavedTree(format, 0));
        zvfuzz::WriteSeed(folder, QStringLiteral("nested") + ext, SavedTree(format, 5));
    }
}

void Load(const QString& path, quint32 format)
{
    treetest::CTestRoot root;
    auto* loaded = new CSmartObject(QStringLiteral("Loaded"), QString());
    root.AddChild(loaded);
    loaded->SetUIntProperty(CSmartObject::kFileFormatKey, format, CPropertyManager::kSilent);
    loaded->Open(path, false, false);
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The open road finds the file by the extension of the form it reads.
    const QByteArray bytes = zvfuzz::InputBytes(data, size);
    {
        const zvfuzz::InputScope input;
        Load(zvfuzz::WriteTempFile(QStringLiteral("input.xml"), bytes), 1);
    }
    const zvfuzz::InputScope input;
    Load(zvfuzz::WriteTempFile(QStringLiteral("input.bin"), bytes), 0);
    return 0;
}
