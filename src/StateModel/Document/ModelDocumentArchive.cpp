#include "StateModel/Document/ModelDocumentArchive.h"

#include "SmartSystem/ArchiveRun.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QTemporaryDir>

namespace zv::modeldoc {

bool IsModelDocument(const QString& path, int format, qint32 classId)
{
    QString failure;
    bool emptyFile = false;
    bool sameClass = false;
    const bool read = zv::RunArchive(
        [&] {
            CArchive* archive = CArchive::BeginArchive(CArchive::kLoading, path, format);
            archive->SerializeClassDefinition(nullptr);
            sameClass = archive->GetClassId() == classId;
            CArchive::EndArchive();
        },
        failure, emptyFile);
    return read && sameClass;
}

QString WriteModelCopy(CDumbObject& model, const QTemporaryDir& folder, const QString& name, int format)
{
    if (!folder.isValid() || CArchive::IsArchiveActive())
        return QString();
    const QString path = folder.filePath(name);
    QString failure;
    bool emptyFile = false;
    const bool written = zv::RunArchive(
        [&] {
            CArchive* archive = CArchive::BeginArchive(CArchive::kStoring, path, format);
            archive->SerializeClassDefinition(&model);
            model.Serialize(*archive);
            archive->EndClassDefinition();
            CArchive::EndArchive();
        },
        failure, emptyFile);
    return written ? path : QString();
}

namespace {

// Collects the objects of the class below `object`, not looking inside one that is collected.
void CollectOfClass(const CSmartObject& object, qint32 classId, QList<CDumbObject*>& found)
{
    for (CDumbObject* child : object.GetChildren()) {
        if (child->GetClassID() == classId)
            found.append(child);
        else if (const auto* tree = dynamic_cast<const CSmartObject*>(child))
            CollectOfClass(*tree, classId, found);
    }
}

}  // namespace

void DropNestedModels(CSmartObject& model)
{
    QList<CDumbObject*> nested;
    CollectOfClass(model, model.GetClassID(), nested);
    for (CDumbObject* object : nested)
        if (CSmartObject* parent = object->GetParentObject())
            parent->DeleteChild(object, false, false);
}

}  // namespace zv::modeldoc
