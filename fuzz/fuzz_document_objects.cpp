// Fuzz target: the bytes as the stream of one object of a model document, read below the model:
// the first byte chooses the object's class among the classes of the objects a saved model holds
// (cell types and their tables, profiles and their points, the list-mode tables with their groups
// and columns, transforms, parameters, regions), and the rest is that object's stream (header,
// class definition, body), read into an object of that class under a small test root, written
// again and read again.  Each input makes one object and what it holds, not the whole model that
// fuzz_document_reader makes for every input (every document, even an empty model, holds
// hundreds of objects), so each object's reading and checks of its own values are fuzzed many
// times faster.  The seeds are every object of the documents the document road saved, each
// written alone.
#include "FuzzSupport.h"

#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QMap>

#include <functional>

namespace {

// The model's objects of each class, one of each (the first met), by class id; read from a saved
// model document once in the process.
struct DocumentObjects
{
    QList<qint32> classes;
    QMap<qint32, QByteArray> streams;  // each class's object written alone
};

const DocumentObjects& Objects()
{
    static const DocumentObjects objects = [] {
        DocumentObjects found;
        QByteArray bytes = zvfuzz::SavedDocument(true);
        treetest::CTestRoot root;
        auto* model = new CSmartObject(QStringLiteral("CT_Map"), QString());
        root.AddChild(model);
        QString failure;
        if (!zvfuzz::ReadObjectStream(bytes, model, 0, failure))
            zvfuzz::Finding("the saved model document does not read:", failure);
        const std::function<void(CDumbObject*)> visit = [&](CDumbObject* object) {
            const qint32 id = object->GetClassID();
            if (!found.streams.contains(id)) {
                QByteArray stream;
                if (zvfuzz::WriteObjectStream(object, stream, failure))
                    found.streams.insert(id, stream);
            }
            if (CSmartObject* tree = CSmartObject::AsTree(object))
                for (CDumbObject* child : tree->GetChildren())
                    visit(child);
        };
        for (CDumbObject* child : model->GetChildren())
            visit(child);
        found.classes = found.streams.keys();
        return found;
    }();
    return objects;
}

void WriteSeeds(const QString& folder)
{
    const DocumentObjects& objects = Objects();
    for (qsizetype i = 0; i < objects.classes.size(); ++i) {
        const qint32 id = objects.classes[i];
        const CClassEntry* entry = CIdentificationSystem::FindClassEntry(id);
        const QString name = entry ? QString(entry->className) : QString::number(id);
        zvfuzz::WriteSeed(folder, QStringLiteral("%1-%2.obj").arg(i, 3, 10, QLatin1Char('0')).arg(name),
                          QByteArray(1, char(i)) + objects.streams.value(id));
    }
}

}  // namespace

// The objects are read from the saved document before the first input, so that no input pays
// for it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zvfuzz::Initialize(argc, argv, WriteSeeds);
    Objects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<qint32>& classes = Objects().classes;
    if (size < 1 || classes.isEmpty())
        return 0;
    const zvfuzz::InputScope input;
    const qint32 id = classes[data[0] % classes.size()];
    zvfuzz::ReadWriteRead(zvfuzz::InputBytes(data, size, 1), id,
                          [id] { return dynamic_cast<CDumbObject*>(CIdentificationSystem::CreateObject(id)); });
    return 0;
}
