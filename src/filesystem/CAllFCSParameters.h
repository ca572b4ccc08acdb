#pragma once
// The DATA layout of a data set and its parameters: the child "FCSParameters" of every data set.
//
// The list holds the data mode, the data type, the byte orders, the bytes per event and the
// event count, and one CFCSParameter child per FCS parameter in keyword order (parameter n of the
// file is child n - 1).  It is filled from the TEXT keywords through the data set's cytometer
// dictionary and writes itself back through the same dictionary.
//
// The byte orders are two tables, one for reading DATA and one for writing it: for each field
// width w from 1 to 4, entry [w - 1] lists w zero-based positions, entry k being the position
// within the field of the byte of significance k (k = 0 least significant).  Both start as
// identity tables; the width-1 list never changes.
//
// Dictionary failures are thrown as bare error-table codes and pass through unchanged.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

#include <array>

class CCytometerDictionary;
class CFCSKeywords;
class CFCSParameter;

class CAllFCSParameters : public CSmartObject
{
    ZV_CLASS(CAllFCSParameters)
    Q_DECLARE_TR_FUNCTIONS(CAllFCSParameters)

public:
    // orders[w - 1][k]: position of the byte of significance k in a field of w bytes.
    using ByteOrderTable = std::array<std::array<quint8, 4>, 4>;

    static constexpr qint32 kParametersUpdatedKey = zv::KeyIdOf("ParametersUpdated");
    static constexpr qint32 kDataModeKey = zv::KeyIdOf("DataMode");
    static constexpr qint32 kDataModeStrKey = zv::KeyIdOf("DataModeStr");
    static constexpr qint32 kDataTypeKey = zv::KeyIdOf("DataType");
    static constexpr qint32 kDataTypeStrKey = zv::KeyIdOf("DataTypeStr");
    static constexpr qint32 kByteSwapOnReadKey = zv::KeyIdOf("ByteSwapOnRead");
    static constexpr qint32 kByteSwapOnWriteKey = zv::KeyIdOf("ByteSwapOnWrite");
    static constexpr qint32 kNumBytesForAllParametersKey = zv::KeyIdOf("NumBytesForAllParameters");
    static constexpr qint32 kTotalNumberOfEventsKey = zv::KeyIdOf("TotalNumberOfEvents");

    // Values of DataMode.
    enum DataModeCode : qint32 { kModeUnknown = 0, kMode1P = 1, kMode2P = 2, kModeList = 3 };
    // Values of DataType.
    enum DataTypeCode : qint32 { kTypeUnknown = 0, kTypeInteger = 1, kTypeFloat = 2, kTypeDouble = 3 };

    // "AllParameters".
    CAllFCSParameters();
    CAllFCSParameters(const QString& name, const QString& description);
    ~CAllFCSParameters() override;

    // --- Reading and writing through the dictionary ---------------------------------------------

    // The most parameters a data set may have: far beyond any instrument's detectors (wide files
    // of twelve thousand read whole), and short of the count whose objects alone would take
    // gigabytes.  The refusal's text in the error table names it.
    static constexpr qint32 kMaxParameters = 16384;

    // Fills the list from the TEXT keywords: mode, data type, byte orders, $PAR parameters, event
    // count and bytes per event.  Does nothing while ParametersUpdated is true.  Throws
    // RequiredKeywordsMissing for a list without keywords, IllegalNumberOfParameters for a $PAR
    // beyond the keywords or beyond kMaxParameters; the dictionary's errors pass through and
    // leave ParametersUpdated false.
    void ReadParameters(CFCSKeywords* keywords, CCytometerDictionary* dictionary);
    // The read order table and ByteSwapOnRead from the dictionary's ReadByteOrder.
    void ReadByteOrders(CCytometerDictionary* dictionary);
    // TotalNumberOfEvents, every child's properties and NumBytesForAllParameters.
    void ReadParameterProperties(CCytometerDictionary* dictionary);

    // Writes $MODE, $DATATYPE, $BYTEORD, $PAR and the parameter keywords, and takes the write
    // order table from the $BYTEORD just written.
    void WriteKeywords(CCytometerDictionary* dictionary);
    // The write order table and ByteSwapOnWrite from the dictionary's ReadByteOrderStrict (throws
    // UnknownByteOrder, leaving the table as it was, for an unknown $BYTEORD).
    void WriteByteOrders(CCytometerDictionary* dictionary);
    // The per-parameter keywords of every child; NumBytesForAllParameters afterwards.
    void WriteParameterKeywords(CCytometerDictionary* dictionary);

    // --- The parameters -------------------------------------------------------------------------

    // Appends a clone of the parameter as a new child and answers it; the given one is unchanged.
    CFCSParameter* AddParameterCopy(CFCSParameter* parameter);
    // Deletes all children; ParametersUpdated false, the iteration restarts.
    void RemoveAllParameters();

    // One iteration position per list, shared by all its users: GetFirstParameter restarts it.
    CFCSParameter* GetFirstParameter();
    CFCSParameter* GetNextParameter();

    qint32 GetParameterCount() const { return GetChildCount(); }
    // Null for an index outside the list.
    CFCSParameter* GetParameterAt(qint32 index) const;
    // The first parameter whose ShortName equals the text, ignoring case (whole names only).
    CFCSParameter* FindParameterByShortName(const QString& shortName) const;
    // Its index, or -1.
    qint32 FindByShortName(const QString& shortName) const;
    // Resolution of the parameter at the index; 0 outside the list.
    double GetResolution(qint32 index) const;

    // 1 "FCS_1P", 2 "FCS_2P", 3 "FCS_LIST", any other "FCS_MODE_UNKNOWN".
    static QString GetDataModeText(qint32 code);
    // 1 "FCS_INT", 2 "FCS_FLOAT", 3 "FCS_DOUBLE", any other "FCS_TYPE_UNKNOWN".
    static QString GetDataTypeText(qint32 code);

    // --- The DATA layout ------------------------------------------------------------------------

    const ByteOrderTable& GetReadOrders() const { return m_readOrders; }
    const ByteOrderTable& GetWriteOrders() const { return m_writeOrders; }
    qint32 GetDataMode() const { return GetIntProperty(kDataModeKey); }
    qint32 GetDataType() const { return GetIntProperty(kDataTypeKey); }
    bool IsByteSwapOnRead() const { return GetBoolProperty(kByteSwapOnReadKey); }
    bool IsByteSwapOnWrite() const { return GetBoolProperty(kByteSwapOnWriteKey); }
    // Bytes per event: the sum of NumberOfBytes over the parameters.
    qint32 GetNumBytesForAllParameters() const { return GetIntProperty(kNumBytesForAllParametersKey); }
    // $TOT as the dictionary reads it.
    qint32 GetTotalNumberOfEvents() const { return GetIntProperty(kTotalNumberOfEventsKey); }
    bool AreParametersUpdated() const { return GetBoolProperty(kParametersUpdatedKey); }

    // --- Object overrides -----------------------------------------------------------------------

    // DataMode and DataType keep DataModeStr and DataTypeStr in step.
    void OnPropertyChanged(CDataTransfer* packet) override;
    int Edit(bool modal, QWidget* parent) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    // A parameter named "Param" followed by the current child count.
    CDumbObject* CreateChild() override;

private:
    void SetUpList();

    ByteOrderTable m_readOrders;
    ByteOrderTable m_writeOrders;
    qint32 m_iteration = -1;
};
