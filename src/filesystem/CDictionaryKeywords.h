#pragma once
// Recognition of the instrument that wrote a data set, and the choice of its dictionary.
//
// CDictionaryKeywords owns one cytometer dictionary of each supported family as its children and
// picks the one for a data set from the instrument and system texts the data set carries ($CYT,
// $SYS, CONVERTED for converted files) and, for a few families, from further keywords.  The
// chosen dictionary is attached to the data set, which runs the family's keyword repairs, before
// it is handed back; TargetCytometer records the name of the latest choice.
//
// The children are made through the class registry: a family whose dictionary class the program
// does not hold is left out (logged), and data sets of that family are read by the generic
// dictionary.  One dictionary serves every data set of its family and answers for the data set
// attached last, so a caller recognises again when it returns to a data set.
//
// A data set without $CYT, $SYS and CONVERTED takes the texts of the first data set of its file:
// the recognition object asks up the tree for the file manager (kFileManagerRequest).  Nobody
// answering leaves both texts empty.
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CCytometerDictionary;
class CFCSDataSet;
class CFCSKeywords;

class CDictionaryKeywords : public CSmartObject
{
    ZV_CLASS(CDictionaryKeywords)
    Q_DECLARE_TR_FUNCTIONS(CDictionaryKeywords)

public:
    static constexpr qint32 kTargetCytometerKey = zv::KeyIdOf("TargetCytometer");
    // The file-manager request (command base of CFCSFileManager + 4): the nearest file manager up
    // the tree answers with itself, the application with its main file manager, in the packet
    // entry FileManagerEntryName() as an object address.
    static constexpr qint64 kFileManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CFCSFileManager")) + 4;
    // "FCS File Manager".
    static const QString& FileManagerEntryName();
    // The child of a file manager that holds its data sets in file order.
    static const QString& DataSetListName();

    // "DictionaryKeywords" with an empty description.
    CDictionaryKeywords();
    CDictionaryKeywords(const QString& name, const QString& description);
    ~CDictionaryKeywords() override;

    // The dictionaries, each once: Standard PC, FACSCAN, XL, Generic, FC500, GALLIOS\NAVIOS,
    // ACCURI, FLUIDIGM (names stored in upper case).
    void CreateChildren() override;

    // The dictionary of the data set, attached to it, from its $CYT (else CONVERTED) and $SYS.
    // Throws IllegalConfiguration when the texts must come from a file manager that holds no
    // data set, and passes on the errors of the dictionary's repairs.
    CCytometerDictionary* SelectDictionary(CFCSDataSet* dataSet);
    // The dictionary that the two texts and the data set's keywords name, attached to the data
    // set; null only when there is no generic dictionary to fall back on.
    CCytometerDictionary* IdentifyCytometer(const QString& cytometer, const QString& system, CFCSDataSet* dataSet);
    // The name of the family's dictionary that the texts point at, by the rules of recognition
    // (without the look-up of a dictionary by the cytometer text itself): "FACSCAN", "XL",
    // "FC500", "GALLIOS\NAVIOS", "Generic", "ACCURI" or "FLUIDIGM".  The keywords (may be null)
    // are consulted for the FC500 checksum keywords and the CREATOR of LYSYS files.
    static QString RecognisedFamily(const QString& cytometer, const QString& system, const CFCSKeywords* keywords);
    // The child dictionary of that name (any case, "/" read as "\"); null when there is none.
    CCytometerDictionary* GetDictionary(const QString& name) const;

    // The one-line description of a keyword name.
    QString GetKeywordDescription(const QString& name) const;

    QString GetTargetCytometer() const { return GetStringProperty(kTargetCytometerKey); }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpRecognition();
    // $CYT and $SYS of the first data set of the file manager up the tree; both stay as they are
    // when nobody answers.
    void TextsOfFileManager(QString& cytometer, QString& system);
};
