#pragma once
// One data set of an FCS file in memory, and the road that reads it from an open file.
//
// The data set holds its HEADER ("FCSConfig"), TEXT keywords ("FCSText"), ANALYSIS keywords
// ("FCSAnalysis"), parameter list ("FCSParameters") and OTHER segments ("AllOtherSegments") as
// children.  Read fills them from a file at the data set's byte offset: HEADER, TEXT and the
// offsets the TEXT supplies, $NEXTDATA, parameters, a check of the DATA size against $TOT, the
// OTHER segments and a search for stray bytes between the segments.  Problems that do not stop
// the read are kept as the TEXT keywords FCS_READ_STATUS and FCS_READ_WARNING (the latest
// warning), flagged as the system's own so that they are never written to a file.
//
// Segment offsets in memory count from the data set's first byte; AbsoluteDataSetOffset places
// the data set in its file.  Failures are thrown as bare error-table codes.
#include "SmartSystem/CSmartObject.h"
#include "filesystem/FcsInformationKeywords.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <functional>

class CAllFCSParameters;
class CCytometerDictionary;
class CDictionaryKeywords;
class CFCSConfig;
class CFCSData;
class CFCSKeywords;
class CInfoSection;
class QIODevice;
template <typename T>
class CMatrix;

class CFCSDataSet : public CSmartObject
{
    ZV_CLASS(CFCSDataSet)
    Q_DECLARE_TR_FUNCTIONS(CFCSDataSet)

public:
    static constexpr qint32 kAbsoluteDataSetOffsetKey = zv::KeyIdOf("AbsoluteDataSetOffset");
    static constexpr qint32 kAnalysisKeywordsReadKey = zv::KeyIdOf("AnalysisKeywordsRead");
    static constexpr qint32 kConfigReadKey = zv::KeyIdOf("ConfigRead");
    static constexpr qint32 kDataCreatedKey = zv::KeyIdOf("DataCreated");
    static constexpr qint32 kDataSetIndexKey = zv::KeyIdOf("DataSetIndex");
    static constexpr qint32 kDataSetReadKey = zv::KeyIdOf("DataSetRead");
    static constexpr qint32 kDataSetWrittenKey = zv::KeyIdOf("DataSetWritten");
    static constexpr qint32 kEventsPerBufferKey = zv::KeyIdOf("EventsPerBuffer");
    static constexpr qint32 kIncludeInExportKey = zv::KeyIdOf("IncludeInExport");
    static constexpr qint32 kNextDataSetOffsetKey = zv::KeyIdOf("NextDataSetOffset");
    static constexpr qint32 kTextKeywordsReadKey = zv::KeyIdOf("TextKeywordsRead");
    // Keys of the parameter list that the road reads.
    static constexpr qint32 kNumBytesForAllParametersKey = zv::KeyIdOf("NumBytesForAllParameters");
    static constexpr qint32 kDataModeKey = zv::KeyIdOf("DataMode");

    // "Unknown dataset".
    CFCSDataSet();
    // "Dataset n", n = index + 1.
    explicit CFCSDataSet(qint32 index);
    ~CFCSDataSet() override;

    // FCSConfig, FCSText, FCSAnalysis, FCSParameters and AllOtherSegments, when missing.
    void CreateChildren() override;

    // The read road at the byte offset of the device.  Once the TEXT is read, the recognition
    // object chooses the dictionary of the instrument that wrote the data set and attaches it,
    // which repairs the instrument's keywords before anything else reads them.  True when the
    // road finished (also when it had finished before); false for a missing, closed or unreadable
    // device, a missing recognition object and bytes that are no FCS HEADER or TEXT.
    bool Read(QIODevice* device, CDictionaryKeywords* recognition, qint64 offset);
    // The same road with the dictionary given instead of the recognised one (it is attached to
    // the data set in the same place).
    bool Read(QIODevice* device, CCytometerDictionary* dictionary, qint64 offset);
    // Only the HEADER, once; a closed file is opened read-only for it and closed again.
    bool ReadConfig(QIODevice* file, qint64 offset);
    // The TEXT step of the road, once: the keywords, FCS_VERSION, DATA_SET_ID and the segment
    // offsets that the HEADER leaves at 0.
    bool ReadTextKeywords(QIODevice* device);
    // The parameter list reads its parameters from FCSText through the dictionary.
    void ReadParameters(CCytometerDictionary* dictionary);

    CFCSConfig* GetConfig() const;
    CFCSKeywords* GetTextKeywords() const;
    CAllFCSParameters* GetParameters() const;
    CSmartObject* GetOtherSegments() const;
    // FCSAnalysis, read from the kept device on the first request.
    CFCSKeywords* GetAnalysisKeywords();

    // The DATA object "FCSData", made on the first request (with the kept device once the data
    // set has been read).
    CFCSData* GetData();
    // Makes the DATA object of the data mode from the DATA section and the parameter list:
    // list-mode data keeps its events in the file, histograms are loaded at once when a device is
    // given and the data set has been read.  Throws IllegalModeValue for an unknown mode and
    // MemoryAllocationError for an object that cannot be made.
    CFCSData* CreateData(QIODevice* device);

    // The unread state: sections, keywords and OTHER segments emptied, every flag false.
    void Reset();

    // The keywords (TEXT, then ANALYSIS) and the acquisition rate as information units; a list of
    // more than `most` keywords gives `most` of them (zv::fcs::InformationKeywordNames), and the
    // unit zv::fcs::kKeywordsLeftOutUnit counts those left out.  No keyword object is made.
    void AddDescriptiveInformation(CInfoSection* section, qsizetype most = zv::fcs::kMostInformationKeywords);
    // Events per second from $BTIM, $ETIM and $TOT; false when one of them is missing.
    bool GetAcquisitionRate(double& rate);

    // --- Writing ----------------------------------------------------------------------------------
    // Prepares the data set for writing: the parameter keywords (when the DATA object holds its
    // data), DATA still in its source file copied aside, the dictionary's keywords, and the
    // layout.  isLast: the data set is the last one written to its file.  A null dictionary
    // writes the standard keywords.  sourceKept: written into a staged file that replaces the
    // source only once it is whole, so DATA is copied straight from the source instead of aside
    // (CFCSData::PrepareForWrite).  Throws the codes of the parameter list, the dictionary and
    // the DATA object.
    void WriteDataSet(bool isLast, CCytometerDictionary* dictionary, bool sourceKept = false);
    // Places HEADER, TEXT, the reserve of blanks, OTHER, DATA and ANALYSIS, and sets $NEXTDATA,
    // $BEGINDATA, $ENDDATA, $BEGINANALYSIS and $ENDANALYSIS (and @Acquisition Protocol Offset
    // when present).  A version that is not recognised becomes FCS3.0.
    void LayOutSegments(bool isLast);
    // Writes the laid-out data set at the absolute offset of a device open for writing (and, from
    // FCS 3.0 on, for reading: the data set is read back to check its CRC field).  Throws
    // CannotBeWritten, IllegalConfiguration (overlapping sections, offsets beyond the HEADER's
    // fields), KeywordWriteError, DataWriteError and DatasetWriteCRCError.
    void WriteToDevice(QIODevice* device, qint64 offset);
    // $NEXTDATA: where the next data set of the file starts, counted from this one's first byte;
    // 0 when absent or not a number.
    qint64 GetNextDataOffset() const;
    // The CRC of the bytes the last WriteToDevice wrote before the CRC field.
    quint16 GetWriteCRC() const { return m_writeCrc; }
    bool IsWritten() const { return GetBoolProperty(kDataSetWrittenKey); }

    // Steps of the road, callable on their own.
    // The offsets of DATA and ANALYSIS that the HEADER leaves at 0, from the TEXT keywords.
    void ReadSupplementalOffsets();
    // Shortens DATA to $TOT events of list-mode data (warning when bytes are dropped); checks the
    // DATA of histograms against their size (CheckHistogramSize).
    bool CheckDataSize(CCytometerDictionary* dictionary);
    // Histogram DATA of another size than the histograms is read with a warning.
    void CheckHistogramSize(bool twoParameters);
    // When the HEADER's DATA offsets overlapped TEXT: the keywords' DATA is taken when it fits
    // the file and $TOT, else the HEADER's, each with a read warning naming both; neither fitting
    // throws IllegalConfiguration.
    void CheckSetAsideData(QIODevice* device, CCytometerDictionary* dictionary);
    // From FCS 3.1 on: warns of the first byte that is not a blank outside every segment.
    void CheckStrayBytes(QIODevice* device, qint64 offset);
    // Sets FCS_READ_STATUS "WARNING" and FCS_READ_WARNING the text.
    void SetReadWarning(const QString& text);

    // --- CRC --------------------------------------------------------------------------------------
    // The CRC-16/KERMIT of the bytes first to last (inclusive, absolute) of the device, continued
    // from start.  A closed device is opened read-only for it and closed again.  last < first
    // answers start; 0 when the range cannot be positioned or lies beyond the device, and after a
    // failure (logged).
    static quint16 ComputeCRC(QIODevice* device, qint64 first, qint64 last, quint16 start);
    // Reads the 8-digit CRC field after the last segment of the data set at the absolute offset
    // (the road reads it after the segments as the file gives them, before DATA is shortened):
    // CRC_FROM_DATASET and the stored CRC for a valid field; CRC_STATUS "DISABLED" for a missing,
    // short, blank or invalid one (with a read warning for an invalid one).
    void ReadCRC(QIODevice* device, qint64 offset);
    // Compares the stored CRC with the CRC of the data set's bytes on the device, from its first
    // byte to the last before the field: CRC_COMPUTED, then CRC_STATUS "OK", or "MISMATCH" with
    // the read warning "CRC Mismatch".  Runs only with a device and a stored CRC other than 0;
    // true when it ran and the values agree.
    bool VerifyCRC(QIODevice* device);
    // The value of the CRC field; 0 for none.
    quint16 GetStoredCRC() const { return m_storedCrc; }

    // --- Compensation ---------------------------------------------------------------------------
    // Spillover matrices larger than this are refused rather than allocated.
    static constexpr int kMaxSpilloverSize = 1024;
    // The spillover matrix of the TEXT keywords, square, its rows and columns in the order of the
    // data set's parameters, with their short names when names is given.  The dialect readers
    // below are tried in turn and the first that finds a matrix wins.  False, with both outputs
    // empty, when none finds one or the matrix names a parameter that the data set lacks.
    bool ReadSpilloverMatrix(CMatrix<double>& matrix, QStringList* names = nullptr) const;
    // The matrix of the first dialect reader that finds one, with its names as the keywords write
    // them (in their order, whether or not the data set has such parameters).  False, with both
    // outputs empty, when none finds one.
    bool ReadSpilloverMatrixAsWritten(CMatrix<double>& matrix, QStringList& names) const;
    // The dialect readers give the matrix and the row names in the keyword's own order, or false
    // with both outputs empty.  $SPILLOVER with parameter names (FCS 3.1 on, and the FCS 3.0
    // writers that use names):
    bool AutoCompensateFCSSpillover(CMatrix<double>& matrix, QStringList* names) const;
    // The FC 500 percentages "$DFCjTOk_FCS2" of a data set other than the first:
    bool AutoCompensateFC500(CMatrix<double>& matrix, QStringList* names) const;
    // The FACSDiva keyword "Spill":
    bool AutoCompensateSpill(CMatrix<double>& matrix, QStringList* names) const;
    // $SPILLOVER with parameter numbers in FCS 3.0:
    bool AutoCompensateOther(CMatrix<double>& matrix, QStringList* names) const;

    qint32 GetDataSetIndex() const { return GetIntProperty(kDataSetIndexKey); }
    qint64 GetAbsoluteOffset() const { return GetLongLongProperty(kAbsoluteDataSetOffsetKey); }
    qint64 GetNextDataSetOffset() const { return GetLongLongProperty(kNextDataSetOffsetKey); }
    bool IsRead() const { return GetBoolProperty(kDataSetReadKey); }
    QIODevice* GetOpenDevice() const { return m_device; }
    // Drops the reference to the device the road read from, before that device goes.
    void ForgetDevice() { m_device = nullptr; }

    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpDataSet();
    // The road, with the dictionary chosen by `choose` once the TEXT is read.
    bool ReadRoad(QIODevice* device, qint64 offset, const std::function<CCytometerDictionary*()>& choose);
    void AddOtherSegments(QIODevice* device);
    // ReadCRC with the field at the given position relative to the data set's first byte.
    void ReadCRCField(QIODevice* device, qint64 offset, qint64 fieldPosition);
    CFCSKeywords* GetAnalysisChild() const;

    QIODevice* m_device = nullptr;  // not owned
    quint16 m_writeCrc = 0;
    quint16 m_storedCrc = 0;
    // Where the stored CRC's field starts, relative to the data set: the CRC covers every byte
    // before it.
    qint64 m_crcFieldPosition = 0;
    qint64 m_declaredDataEnd = -1;  // DATA's last byte as the file declares it, before the size check
};
