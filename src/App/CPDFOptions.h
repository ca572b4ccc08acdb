#pragma once
// The settings of one PDF export: output file, resolution, page range and page size, plus the
// default folder of PDF files.
//
// One instance lives as the child "PDF Output Options" of the printer object, which opens its
// property dialog before every PDF export and copies the accepted values onto its PDF printer.
// The object is nothing but its properties: the key registration, the editors of the keys and the
// enabling of "From Page" and "To Page", which are editable only while the page option is "Range".
//
// Stored values are the ones the printer hands to Qt unchanged: PDFPageOption holds a value of
// QPrinter::PrintRange, PDFPageSize a QPageSize::PageSizeId.  PDFExportPath is never shown, is not
// reset with the other properties and is kept in the program settings.  GUI thread only.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>

class CPDFOptions : public CDumbObject
{
    ZV_CLASS(CPDFOptions)
    Q_DECLARE_TR_FUNCTIONS(CPDFOptions)

public:
    static constexpr qint32 kPDFFilePathKey = zv::KeyIdOf("PDFFilePath");
    static constexpr qint32 kPDFExportQualityKey = zv::KeyIdOf("PDFExportQuality");
    static constexpr qint32 kPDFPageOptionKey = zv::KeyIdOf("PDFPageOption");
    static constexpr qint32 kPDFPageStartKey = zv::KeyIdOf("PDFPageStart");
    static constexpr qint32 kPDFPageEndKey = zv::KeyIdOf("PDFPageEnd");
    static constexpr qint32 kPDFPageSizeKey = zv::KeyIdOf("PDFPageSize");
    static constexpr qint32 kPDFExportPathKey = zv::KeyIdOf("PDFExportPath");

    // The page option that makes the page range editable (QPrinter::PageRange).
    static constexpr qint32 kPageOptionRange = 2;

    CPDFOptions();
    CPDFOptions(const QString& name, const QString& description);

    // Enables the page range rows for the current page option.
    void PrepareEditProperties(CEditProperties* dialog) override;
    // A change of the page option (not one read from a settings file) enables or disables the
    // page range rows.
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    void UpdatePageRangeState();
};
