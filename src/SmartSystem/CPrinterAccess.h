#pragma once
// What widgets that print need of the application's printer object: its devices and the begin of
// painting on one.  The printer object (src/App) implements it; a widget finds the object with
// CDumbObject::GetPrinter and reaches it through this interface, so that widget code needs
// nothing of the application's classes.

class QPainter;
class QString;
class QPrinter;

class CPrinterAccess
{
public:
    // Device modes.
    static constexpr int kPaperPrinter = 0;
    static constexpr int kPdfPrinter = 1;

    virtual ~CPrinterAccess() = default;

    // The device of the mode; null when the printer object has none.
    virtual QPrinter* GetPrinter(int mode) = 0;
    // Begins the painter on the device of the mode; whether the painter is active.
    virtual bool BeginPrinterPainting(QPainter* painter, int mode, bool showErrors) = 0;
    // Runs the PDF dialog for a document of pageCount pages and configures the PDF device from
    // it; false when cancelled or impossible.
    virtual bool PreparePdfPrinter(const QString& fileName, int pageCount) = 0;
};
