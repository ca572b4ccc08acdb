// Fuzz target: the bytes as a ".zv" model document, decoded below the application: the archive's
// header and the model's class definition are read and checked as the document's open reads
// them, and the model's body is read into a detached stand-in under a small test root, so every
// object the document holds (cell types, profiles, the list-mode table with its compressed rows,
// transforms, regions) is made from the stream and reads and checks its own values, without the
// engine, the file manager and the rest of the application that fuzz_document builds for each
// input.  A damaged or crafted document must end in the archive's numbered error; a document that
// reads must be written again by what it made and that stream read again.  The seeds are
// documents the document road itself saved, as fuzz_document's are.
#include "FuzzSupport.h"

#include "SmartSystem/ArchiveRun.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/SmartObjectTestSupport.h"

#include <cstdlib>
#include <iostream>

// The test tree checks that a command it runs exists through the test framework, which a fuzz
// target does not link; here a missing command is a fault of the build and aborts.
#define EXPECT_NE(value, unwanted) \
    if ((value) != (unwanted)) {   \
    } else                         \
        (std::abort(), std::cerr)

#include "DocumentTestTree.h"

#include <QtCore/QFile>

#include <cstdio>

namespace {

using doctest::DocumentTree;

// The class the document's top object has: the open refuses a file of any other.
constexpr qint32 kModelClassId = zv::ClassIdOf("CZV_CellTypeMap");

QByteArray SavedDocument(bool withModel)
{
    DocumentTree tree;
    if (withModel) {
        CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
        DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
        CSmartListMode* buffer = tree.document->GetListModeBuffer();
        buffer->PerformMemoryAllocations();
        buffer->SetUsedRows(std::min<qint32>(buffer->GetAllocatedRows(), 50));
    }
    const QString path = zvfuzz::TempFolder() + QStringLiteral("seed.zv");
    tree.Run("SaveDocument", {path, "NoShow", "Replace"});
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteSeeds(const QString& folder)
{
    zvfuzz::WriteSeed(folder, QStringLiteral("empty.zv"), SavedDocument(false));
    zvfuzz::WriteSeed(folder, QStringLiteral("model.zv"), SavedDocument(true));
}

[[noreturn]] void Finding(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

// Reads a document stream (header, the top object's class definition, its body) into the
// stand-in; a stream whose top object is no model is refused, as the open refuses it, unless it
// is one the stand-in wrote (of its own class).
bool Read(QByteArray& bytes, CSmartObject* model, QString& failure, bool modelOnly)
{
    bool emptyFile = false;
    return zv::RunArchive(
        [&] {
            CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kLoading, &bytes);
            archive->SerializeClassDefinition(nullptr);
            if (modelOnly && archive->GetClassId() != kModelClassId)
                throw CSerializeError::Set(CSerializeError::kBadFileFormat);
            model->Serialize(*archive);
            archive->EndClassDefinition();
            CArchive::EndArchive();
        },
        failure, emptyFile);
}

// Writes what the stand-in holds as a document stream of the model's class.
bool Write(CSmartObject* model, QByteArray& bytes, QString& failure)
{
    bool emptyFile = false;
    return zv::RunArchive(
        [&] {
            CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
            archive->SerializeClassDefinition(model);
            model->Serialize(*archive);
            archive->EndClassDefinition();
            CArchive::EndArchive();
        },
        failure, emptyFile);
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zvfuzz::InputScope input;
    QByteArray bytes = zvfuzz::InputBytes(data, size);
    QByteArray written;
    QString failure;
    {
        treetest::CTestRoot root;
        auto* model = new CSmartObject(QStringLiteral("CT_Map"), QString());
        root.AddChild(model);
        if (!Read(bytes, model, failure, true))
            return 0;
        if (!Write(model, written, failure))
            Finding("a document that was read cannot be written again:", failure);
    }
    // The stand-in writes its own class; the stream is read again as the model's body.
    treetest::CTestRoot root;
    auto* model = new CSmartObject(QStringLiteral("CT_Map"), QString());
    root.AddChild(model);
    if (!Read(written, model, failure, false))
        Finding("what a read document wrote does not read again:", failure);
    return 0;
}
