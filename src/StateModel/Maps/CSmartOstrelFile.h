#pragma once
// One stored file of the library of Ostrel' maps: the events of an earlier file as they were
// mapped, kept inside the model document (normally the template model) so that later files are
// embedded among them on one map.
//
// Three float arrays, row r of each belonging to the same event: the input data (events x
// measurements, the engine's input before it normalises it), the event info (events x 2: the
// event's node identifier and the normaliser of its similarity row) and the mapped data (events
// x 2: its map coordinates; empty when the file was stored before its map was built).  The keys
// hold the user's alias of the file and of its group, their colours, the data file's identifier,
// an active flag, the counts, and the ordered names of the measurements the map was built on
// (joined by a tab), so that a file joins a build only when it was mapped on the same
// measurements in the same order.
//
// Saving puts the arrays into byte-array keys just before the properties are written (the
// engine's float encoding: a big-endian count, then the elements as big-endian singles) and
// removes the keys again once the object is written; reading rebuilds the arrays from the keys
// and removes them.  A key whose length is not that of its count, or whose count is not the
// stored events times the columns, leaves its array empty and is logged with the key's name, so a
// damaged or crafted document never reserves more than its bytes nor leaves unset values.
// GUI thread only.

#include "SmartSystem/CSmartObject.h"
#include "mathematics/CArray2D.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

class CSmartOstrelFile : public CSmartObject
{
    ZV_CLASS(CSmartOstrelFile)
    Q_DECLARE_TR_FUNCTIONS(CSmartOstrelFile)

public:
    static constexpr qint32 kActivateKey = zv::KeyIdOf("SOF_Activate");
    static constexpr qint32 kFileNameKey = zv::KeyIdOf("SOF_FileName");
    static constexpr qint32 kGroupNameKey = zv::KeyIdOf("SOF_GroupName");
    static constexpr qint32 kFileColorKey = zv::KeyIdOf("SOF_FileColor");
    static constexpr qint32 kGroupColorKey = zv::KeyIdOf("SOF_GroupColor");
    static constexpr qint32 kFileIDKey = zv::KeyIdOf("SOF_FileID");
    static constexpr qint32 kNumEventsKey = zv::KeyIdOf("SOF_NumEvents");
    static constexpr qint32 kNumMeasurementsKey = zv::KeyIdOf("SOF_NumMeasurements");
    static constexpr qint32 kNumInfoKey = zv::KeyIdOf("SOF_NumInfo");
    static constexpr qint32 kMeasurementNamesKey = zv::KeyIdOf("SOF_MeasurementNames");
    static constexpr qint32 kInputDataKey = zv::KeyIdOf("SOF_InputData");
    static constexpr qint32 kEventInfoKey = zv::KeyIdOf("SOF_EventInfo");
    static constexpr qint32 kMappedDataKey = zv::KeyIdOf("SOF_MappedData");

    // Columns of the event info and of the mapped data.
    static constexpr qint32 kInfoColumns = 2;
    static constexpr qint32 kMapColumns = 2;

    CSmartOstrelFile();
    CSmartOstrelFile(const QString& name, const QString& description);
    ~CSmartOstrelFile() override;

    // The ordered measurement names as one key value, and back.
    static QString JoinNames(const QStringList& names);
    // Gives the stored file's keys their captions and help texts, once per run: the library's
    // editor names its columns by them before any stored file exists.
    static void DescribeKeys();

    // Whether the file takes part in a build over measurementCount measurements of these joined
    // names: active, mapped on the same measurements in the same order, and its input data
    // SOF_NumEvents x measurementCount and its event info SOF_NumEvents x 2.  The count, the
    // merge and the distribution of a build all ask this, so their counts agree.
    bool JoinsBuild(qint32 measurementCount, const QString& joinedNames) const;
    qint32 GetNumEvents() const { return GetIntProperty(kNumEventsKey); }

    // Writes the array into the byte-array key (the engine's float encoding).
    static void EncodeArray(CPropertyManager& object, qint32 key, const CArray2D<float>& array);
    // Rebuilds the array from the byte-array key, expecting rows x cols values (none is allowed
    // too, giving an empty array).  An absent key leaves the array as it is; bytes that do not
    // hold their count, or a count other than rows x cols, leave it empty with a log line naming
    // the class and the key.
    static void DecodeArray(CPropertyManager& object, qint32 key, qint64 rows, qint32 cols,
                            CArray2D<float>& array, const QString& className);

    // --- Data ---
    CArray2D<float> InputData;
    CArray2D<float> EventInfo;
    CArray2D<float> MappedData;

    // --- Object ---
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("CSmartOstrelFile"); }
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;

private:
    void SetUpFile();
};
