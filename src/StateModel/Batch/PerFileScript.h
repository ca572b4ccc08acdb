#pragma once
// The per-file analysis script of a batch level, as plain text: what the level's check boxes and
// choices ask for becomes one line of the script language, run once for every file of the batch.
//
// Every statement is a fixed literal; every folder, file name and template taken from an option
// child is written through ScriptQuote, so a name holding a quote or a bracket stays one argument.
// The variables curFile, openDataSet, riDizuvi, packet, newFilePath and fullPathName are shared by
// the statements of one script.  Nothing here needs a window: a batch run without a display builds
// the same text.

#include <QtCore/QString>

class CFileIOOptions;

namespace zv::batch {

// Values of the level's OpenDocument choice.
enum OpenDocumentChoice : qint32 { kDontOpenOrReset = 0, kOpenTemplate = 1, kResetDocument = 2 };

// The document statements, each without a trailing blank; empty when the child is missing or its
// location option is outside the known ones.  The options' stored folders and names are checked
// against their base folder on the way (a complete path under the base becomes relative).
QString OpenTemplateStatement(qint32 openDocument, CFileIOOptions* options);
QString SaveDocumentStatement(CFileIOOptions* options);
QString SavePDFStatements(CFileIOOptions* options);
QString SaveImagesStatement(CFileIOOptions* options);
QString SaveDatabaseStatement(CFileIOOptions* options);

// What one level asks for.  The option children are the level's own; a null child leaves its
// statement out.  The synthesis and export texts are the scripts of those option children, empty
// when off.
struct PerFileChoices
{
    bool stopAutoAdvance = false;
    bool initializeAllCellTypes = false;
    qint32 openDocument = kDontOpenOrReset;
    CFileIOOptions* openDocumentOptions = nullptr;
    bool compactFCSFile = false;
    bool readFile = true;
    qint32 panelTube = 0;  // 1 after the analysis, 2 before it
    bool autoAnalyzeData = false;
    bool showRarePopulations = false;
    bool replayAllData = false;
    bool createMap = false;
    bool normalizeData = false;
    qint32 exportData = 0;  // 1 start, 2 add to, 3 finish the merged file
    bool pauseAndContinue = false;
    bool printReport = false;
    CFileIOOptions* saveDocumentOptions = nullptr;  // null: no document saved
    bool modelTracksStatistics = false;
    CFileIOOptions* savePDFOptions = nullptr;
    CFileIOOptions* saveImagesOptions = nullptr;
    CFileIOOptions* saveDatabaseOptions = nullptr;
    QString synthesisScript;
    QString exportScript;
};

QString BuildPerFileScript(const PerFileChoices& choices);

}  // namespace zv::batch
