#pragma once
// Model documents as archives: whether a file holds one, and a copy of the model written aside.

#include <QtCore/QString>

class CDumbObject;
class CSmartObject;
class QTemporaryDir;

namespace zv::modeldoc {

// True when the file's archive header and class definition read as those of a document of the
// class: only then does the open dialog keep a copy of the model aside for the read.
bool IsModelDocument(const QString& path, int format, qint32 classId);

// The model as it stands, written into `folder` in the given file form under `name`; the path,
// or nothing when it could not be written (or another archive is being read or written).
QString WriteModelCopy(CDumbObject& model, const QTemporaryDir& folder, const QString& name, int format);

// Deletes every object of the model's own class below the model (a damaged document can hold a
// whole second model inside one of its parts, which would answer the model's requests and
// notifications beside it).
void DropNestedModels(CSmartObject& model);

}  // namespace zv::modeldoc
