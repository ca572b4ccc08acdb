#pragma once
// The translator between the TEXT keywords of one data set and the typed values of its layout
// and parameters.
//
// CCytometerDictionary reads and writes the standard FCS keywords of the data set attached with
// SetDataSet.  Instruments that write keywords out of line with the standard are served by
// subclasses that change only the hooks (FixupKeywords and the merge and write hooks); the
// readers and writers themselves stay those of this class.  One dictionary object serves the data
// sets of a file one after the other, so apart from the attached pointers it keeps only the byte
// order of its latest $BYTEORD.
//
// Failures are thrown as bare error-table codes; the keyword list is left as it was.  Parameter
// readers take the 0-based index; the keyword number is index + 1.
#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>

class CFCSDataSet;
class CFCSKeywords;

class CCytometerDictionary : public CDumbObject
{
    ZV_CLASS(CCytometerDictionary)
    Q_DECLARE_TR_FUNCTIONS(CCytometerDictionary)

public:
    static constexpr qint32 kCytometerTypeKey = zv::KeyIdOf("CytometerType");
    static constexpr qint32 kDefaultByteOrderKey = zv::KeyIdOf("DefaultByteOrder");

    // The kinds of dictionary, one per class.
    enum CytometerType : qint32 {
        StandardCytometer = 1,
        FixupCytometer = 2,
        GenericCytometer = 3,
        FACSCanCytometer = 4,
        XLCytometer = 5,
        BeckmanCoulterCytometer = 6,
        FC500Cytometer = 7,
        GalliosNaviosCytometer = 8,
        AccuriCytometer = 9,
        FluidigmCytometer = 10,
    };

    static QString ModeList() { return QStringLiteral("FCS_LIST"); }
    static QString Mode1P() { return QStringLiteral("FCS_1P"); }
    static QString Mode2P() { return QStringLiteral("FCS_2P"); }
    static QString TypeInt() { return QStringLiteral("FCS_INT"); }
    static QString TypeFloat() { return QStringLiteral("FCS_FLOAT"); }
    static QString TypeDouble() { return QStringLiteral("FCS_DOUBLE"); }
    // The per-width byte-order lists (2, 3 and 4 bytes, joined by ";").
    static QString LittleEndianList() { return QStringLiteral("1,2;1,2,3;1,2,3,4"); }
    static QString BigEndianList() { return QStringLiteral("2,1;3,2,1;4,3,2,1"); }
    static QString WordSwappedList() { return QStringLiteral("2,1;2,1,3;2,1,4,3"); }

    CCytometerDictionary();
    CCytometerDictionary(const QString& name, const QString& description);
    ~CCytometerDictionary() override;

    // Attaches the data set and its TEXT keywords, then lets FixupKeywords repair them.
    void SetDataSet(CFCSDataSet* dataSet);
    CFCSDataSet* GetDataSet() const { return m_dataSet; }
    CFCSKeywords* GetKeywords() const { return m_keywords; }

    // $TOT: a decimal integer, else a real number truncated (1.5E5 gives 150000); 0 otherwise.
    int GetTotalEvents() const;
    void SetTotalEvents(int total);

    // Completes and normalises the attached TEXT keywords before the data set is written: the
    // required keywords when missing, keywords of other versions removed, whole $PnR ranges,
    // named and unique $PnN, $DATE and the writing program's QLX_APP, QLX_APP_VERSION and $CYT.
    // The same for every dictionary; the instruments prepare their own keywords just before it
    // in PrepareKeywordsForWrite.
    void WriteKeywords();

    // --- Hooks of the instrument dictionaries -----------------------------------------------------
    virtual void FixupKeywords();
    // The data set whose keywords complete this one's; -1 for none.
    virtual int GetKeywordSourceIndex();
    virtual void MergeKeywordsFrom(CFCSKeywords* source);
    virtual void PrepareKeywordsForWrite();

    // --- Keyword readers and writers --------------------------------------------------------------
    virtual QString ReadMode();
    virtual void WriteMode(const QString& mode);
    virtual QString ReadDataType();
    virtual void WriteDataType(const QString& type);
    virtual void WriteByteOrder();
    // Lenient: an unknown order reads as little-endian; the order read is remembered.
    virtual QString ReadByteOrder();
    // Strict: an unknown order throws UnknownByteOrder; nothing is remembered.
    virtual QString ReadByteOrderStrict();
    virtual int ReadNumberOfParameters();
    virtual void WriteNumberOfParameters(int count);
    virtual QString ReadShortName(int index);
    virtual void WriteShortName(int index, const QString& name);
    virtual QString ReadLongName(int index);
    virtual void WriteLongName(int index, const QString& name);
    virtual double ReadResolution(int index);
    virtual void WriteResolution(int index, double resolution);
    virtual double ReadPMTVoltage(int index);
    virtual void WritePMTVoltage(int index, double voltage);
    virtual double ReadAmpGain(int index);
    virtual void WriteAmpGain(int index, double gain);
    // False when the data set has no display keyword for the parameter (the outputs then hold
    // the fallback and are not meant to be used).
    virtual bool ReadDisplay(int index, int& transform, double& minimum, double& range);
    virtual void WriteDisplay(int index, int transform, double minimum, double range);
    virtual int ReadNextData();
    virtual void WriteNextData(int offset);
    virtual double ReadLogDecades(int index);
    virtual void WriteLogDecades(int index, double decades);
    virtual int ReadNumberOfBytes(int index);
    virtual void WriteNumberOfBytes(int index, int bytes);
    virtual double ReadQuantSlope(int index);
    virtual void WriteQuantSlope(int index, double slope);
    virtual double ReadQuantIntercept(int index);
    virtual void WriteQuantIntercept(int index, double intercept);
    virtual QString ReadQuantUnit(int index);
    virtual void WriteQuantUnit(int index, const QString& unit);
    virtual bool ReadContainsClusterIDs(int index);
    virtual void WriteContainsClusterIDs(int index, bool contains);

    // The transform code that logarithmic display keywords read as.
    static int LogarithmicTransformCode();

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    // "$P" + n + suffix and the like, n = index + 1.
    static QString ParameterKeyword(const char* prefix, int index, const char* suffix);
    QString Value(const QString& name, const QString& defaultValue = QString()) const;
    bool Has(const QString& name) const;
    void Set(const QString& name, const QString& value);
    void Remove(const QString& name);
    int VersionIndex() const;
    // The byte order text of $BYTEORD (or the remembered one), with the two-byte forms widened.
    QString WidenedByteOrder() const;

private:
    void SetUpDictionary();

    CFCSDataSet* m_dataSet = nullptr;
    CFCSKeywords* m_keywords = nullptr;
};
