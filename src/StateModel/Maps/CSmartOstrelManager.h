#pragma once
// The map library manager of one Ostrel' map (the group classification system): the child
// "Ostrel' Manager" of a map graph, beside its engine "tSNE System".
//
// It keeps the current file, whose events the last normal build embedded: its input data, event
// info and mapped data (the three arrays of a stored file, CSmartOstrelFile.h), the ordered names
// of the measurements it was built on, and the user's alias, group and colours of the file.  Its
// children are the library "All Ostrel Files" and an empty vantage-point tree "VP Tree", neither
// deletable by the user.
//
// A normal build of the map graph, on the GUI thread: the graph fills the engine's input and
// event info with the current file's events, calls SetCurrentData and AppendStoredEvents with
// those two arrays, runs the engine over all their rows, then calls StoreMapResults with the
// engine's event info and map.  With SOM_Activate set, AppendStoredEvents grows the arrays once to
// their final size and appends the events of every stored file that joins the build
// (CSmartOstrelFile::JoinsBuild: active, on the same measurement names, arrays of the stored
// shape); StoreMapResults visits the same files in the same order, so every stored event gets
// back its own new coordinates, and the current file keeps the first SOM_OriginalInputSize rows.
//
// The property sheet adds the current file to the library (Add/Replace... never replaces: each
// press adds one stored file) and opens the library editor; a change of the library raises the
// save hint, shown when the sheet is next accepted.  The messages and the editor need the main
// window and are skipped without it.  Saving and loading carry the current arrays through
// byte-array keys as the stored files do.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"
#include "mathematics/CArray2D.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

class CAllSmartOstrelFiles;
class CSmartTSNE;

class CSmartOstrelManager : public CSmartObject
{
    ZV_CLASS(CSmartOstrelManager)
    Q_DECLARE_TR_FUNCTIONS(CSmartOstrelManager)

public:
    static constexpr qint32 kActivateKey = zv::KeyIdOf("SOM_Activate");
    static constexpr qint32 kFileNameKey = zv::KeyIdOf("SOM_FileName");
    static constexpr qint32 kGroupNameKey = zv::KeyIdOf("SOM_GroupName");
    static constexpr qint32 kFileColorKey = zv::KeyIdOf("SOM_FileColor");
    static constexpr qint32 kGroupColorKey = zv::KeyIdOf("SOM_GroupColor");
    static constexpr qint32 kAddFileKey = zv::KeyIdOf("SOM_AddFile");
    static constexpr qint32 kEditFilesKey = zv::KeyIdOf("SOM_EditFiles");
    static constexpr qint32 kWhatIsDifferentKey = zv::KeyIdOf("SOM_WhatIsDifferent");
    static constexpr qint32 kOriginalInputSizeKey = zv::KeyIdOf("SOM_OriginalInputSize");
    static constexpr qint32 kFileIDKey = zv::KeyIdOf("SOM_FileID");
    static constexpr qint32 kNumMeasurementsKey = zv::KeyIdOf("SOM_NumMeasurements");
    static constexpr qint32 kNumInfoKey = zv::KeyIdOf("SOM_NumInfo");
    static constexpr qint32 kMeasurementNamesKey = zv::KeyIdOf("SOM_MeasurementNames");
    static constexpr qint32 kInputDataKey = zv::KeyIdOf("SOM_InputData");
    static constexpr qint32 kEventInfoKey = zv::KeyIdOf("SOM_EventInfo");
    static constexpr qint32 kMappedDataKey = zv::KeyIdOf("SOM_MappedData");

    static QString FilesChildName() { return QStringLiteral("All Ostrel Files"); }
    static QString TreeChildName() { return QStringLiteral("VP Tree"); }

    CSmartOstrelManager();
    CSmartOstrelManager(const QString& name, const QString& description);
    ~CSmartOstrelManager() override;

    // --- The map graph's operations: each false, changing nothing, when the shapes do not fit ---

    // Makes the events the current file: input (events x measurements, at least one row), info
    // (as many rows, 2 columns) and the names of the measurements, in column order.  Names the
    // file "File<n>" with palette colour n (n the stored files), the group "<Enter Group Name>",
    // and takes the engine's CurrentFileID when the engine is linked.
    bool SetCurrentData(const CArray2D<float>& input, const CArray2D<float>& info, const QStringList& names);
    // With SOM_Activate set, appends in place the rows of every stored file that joins a build on
    // the current file's measurements; the arrays grow once.  Nothing is appended otherwise.
    bool AppendStoredEvents(CArray2D<float>& input, CArray2D<float>& info);
    // Takes a finished build's event info and map (the same rows, at least SOM_OriginalInputSize):
    // the current file keeps the first SOM_OriginalInputSize rows (all of them without
    // SOM_Activate), the stored files that joined the build the rows appended for them.
    bool StoreMapResults(const CArray2D<float>& info, const CArray2D<float>& mapped);

    // --- The library ---

    // Stores the current file as a new stored file, last in the library; true without the
    // library, false when the current file has no events or no stored file could be made.
    bool AddCurrentFile();
    // Deletes every stored file and empties the current file; names, colours, SOM_Activate and
    // SOM_FileID stay.
    void ResetLibrary();
    CAllSmartOstrelFiles* GetAllFiles() const;
    CSmartTSNE* GetEngine() const;
    bool IsSaveHintSet() const { return m_saveHint; }

    // --- Data: the current file ---
    CArray2D<float> InputData;
    CArray2D<float> EventInfo;
    CArray2D<float> MappedData;

    // --- Object ---
    void CreateChildren() override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    void OnEditFinished() override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("CSmartOstrelManager"); }

private:
    void SetUpManager();
    static bool ShapesFit(const CArray2D<float>& input, const CArray2D<float>& info);
    template <class Child>
    void MakeFixedChild(const QString& name);

    CPointer m_engine;
    bool m_saveHint = false;
};
