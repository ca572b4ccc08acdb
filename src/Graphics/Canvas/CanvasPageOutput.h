#pragma once
// Writing canvas pages into PDF files, and the names the output commands give their files.
//
// Safe writes.  A PDF is first written into a temporary file and, only once complete, put in
// place of the target through a replacing file, so a cancelled or failed write leaves an existing
// file byte for byte as it was, and the failure names the file and the cause the system gave.  Pages are painted straight onto the PDF device with the canvas's
// output painting (vector lines and text), each page's aspect ratio fitted into the device's page
// rectangle at its top left; no page is first turned into one picture.
//
// Names.  Suffix tests are case-sensitive: "All.PDF" becomes "All.PDF.pdf".  A folder made from a
// user's name has "/" and "\" turned into "_", and the names "." and ".." become "_".

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <functional>

class CCanvasWidget;
class CDataTransfer;
class CDumbObject;
class QVariant;
class QPainter;
class QPrinter;

namespace zv::report {

// "path_Report.pdf" unless the path already ends with "_Report.pdf".
QString ReportPdfName(const QString& path);
// The name with ".pdf" appended unless it ends with ".pdf".
QString WithPdfSuffix(const QString& path);
// A name usable as one folder of a path.
QString SafeFolderName(const QString& name);
// The base name of output files: "." turned into "_".
QString SafeBaseName(const QString& name);

// The output commands' arguments: the entry "ArgN", null when absent; its text, empty when
// absent or null; a failure written into the packet (error status and message).
const QVariant* CommandArg(CDataTransfer* packet, int number);
QString CommandText(CDataTransfer* packet, int number);
void FailCommand(CDataTransfer* packet, const QString& message);

// The canvas of a page widget (a cell type's page, the report): the first canvas among the
// widget's descendants; null when it has none.
CCanvasWidget* PageCanvasOf(const CDumbObject* owner);

// Puts the complete file written at `written` in place of `target`; false (target untouched,
// error set to one sentence naming the target and the cause) when it cannot be read or the
// target cannot be replaced.
bool CommitFile(const QString& written, const QString& target, QString* error);

// Paints the canvas's current page onto the painter, fitted into the target rectangle.
void PaintCanvasPage(QPainter* painter, const QRectF& target, CCanvasWidget* canvas);

// One page per canvas, through the application's PDF printer (found from the context object),
// into the target; each canvas is announced to `status` before it is painted.  False with the
// error set when there is no PDF printer, the painter could not begin, or the file could not be
// put in place.
bool WriteCanvasesToPdf(CDumbObject* context, const QList<CCanvasWidget*>& canvases, const QString& target,
                        const std::function<void(CCanvasWidget*)>& status, QString* error);

}  // namespace zv::report
