#pragma once
// The files of the shared corpus opened as the program opens a file: through a file manager, each
// data set of the $NEXTDATA chain read with the dictionary that recognition selects for its
// instrument.  A refused file leaves the numbered error the manager showed.

#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <memory>

class CAllFCSDataSets;
class CCytometerDictionary;
class CFCSDataSet;
class CFCSFileManager;

namespace zvtest {

struct FcsCorpusRow;

struct OpenedCorpusFile
{
    OpenedCorpusFile();
    ~OpenedCorpusFile();

    // False when the manager refused the file; error then holds the code it showed.
    bool opened = false;
    qint32 error = 0;
    std::unique_ptr<CFCSFileManager> manager;

    CAllFCSDataSets* List() const;
    qint32 DataSetCount() const;
    // The data set at the 0-based position of the chain, null outside it.
    CFCSDataSet* DataSet(qint32 index) const;
    // The dictionary recognition selects for the data set, set to read its keywords.
    CCytometerDictionary* DictionaryOf(CFCSDataSet* dataSet) const;
};

// Opens the corpus file (a manifest name) on a manager of its own that shows errors only as its
// last error and opens a file of several data sets at the first without asking.
std::unique_ptr<OpenedCorpusFile> OpenCorpusFile(const QString& file);

// Opens every corpus file once, in manifest order, and calls visit with each of its manifest rows
// and the data set of that row; the data sets of the file must be those the manifest lists (a
// failure of the test otherwise).  Answers the files the manager refused, with their codes.
QMap<QString, qint32> VisitCorpusDataSets(
    const std::function<void(const FcsCorpusRow& row, OpenedCorpusFile& file, CFCSDataSet& dataSet)>& visit);

// The corpus files that the open road refuses, each with the code it shows; no other file may be
// refused.
const QMap<QString, qint32>& CorpusRefusedFiles();

}  // namespace zvtest
