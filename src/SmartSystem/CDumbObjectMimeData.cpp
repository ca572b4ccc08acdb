// Drag and copy data of an object: the object, with everything below it, in the BINARY archive
// form (header, class definition, the object's Serialize body) under one MIME type.
//
// The payload of a drop or of the clipboard comes from outside the program.  It is read through
// the archive, whose reads are bounded by the bytes present, so a truncated or crafted payload
// ends in the archive's error (thrown as the CSerializeError pointer, as every archive failure
// is), never in a crash or an allocation sized by the payload.
#include "SmartSystem/CDumbObject.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CIdentificationSystem.h"

#include <QtCore/QMimeData>

#include <memory>

namespace {

// Ends the archive this code began after a failure; the first failure is the one that reaches the
// caller, a second one raised while ending is dropped.
void EndArchiveAfterFailure()
{
    try {
        CArchive::EndArchive();
    } catch (...) {
    }
}

// While another archive is active, beginning one raises the archive's error; that archive is not
// ours to end, so this is raised before the code that ends the archive on failure is entered.
void RaiseIfArchiveActive(QByteArray* bytes)
{
    if (CArchive::IsArchiveActive())
        CArchive::BeginMemoryArchive(CArchive::kLoading, bytes);
}

}  // namespace

QString CDumbObject::MimeType()
{
    return QStringLiteral("application/octet-stream;type=QLX_DumbObject");
}

void CDumbObject::CreateMimeData(QMimeData* mimeData)
{
    if (!mimeData || !m_copyable)
        return;
    QByteArray bytes;
    RaiseIfArchiveActive(&bytes);
    try {
        CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
        archive->SerializeClassDefinition(this);
        Serialize(*archive);
    } catch (...) {
        EndArchiveAfterFailure();
        throw;
    }
    CArchive::EndArchive();
    mimeData->setData(MimeType(), bytes);
}

CDumbObject* CDumbObject::CreateFromMimeData(const QMimeData* mimeData)
{
    if (!mimeData || !mimeData->hasFormat(MimeType()))
        return nullptr;
    QByteArray bytes = mimeData->data(MimeType());
    RaiseIfArchiveActive(&bytes);
    std::unique_ptr<CDumbObject> object;
    try {
        // The header is read while the archive begins; a failure there leaves it active.
        CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kLoading, &bytes);
        archive->SerializeClassDefinition(nullptr);
        std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(archive->GetClassId()));
        // A registered class that is no persisted object is treated as an unknown one.
        if (auto* dumb = dynamic_cast<CDumbObject*>(made.get())) {
            made.release();
            object.reset(dumb);
            object->Serialize(*archive);
        }
    } catch (...) {
        EndArchiveAfterFailure();
        throw;
    }
    CArchive::EndArchive();
    return object.release();
}
