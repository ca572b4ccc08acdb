#pragma once
// The descriptor of one column of an information table: its name ("Column%1", the position at
// which it was made or last renumbered) and its width in inches.  Headers live in the header
// collection of a canvas table; every row of the table keeps one cell per header, named like it.

#include "SmartSystem/CSmartObject.h"

class CInformationTableHeader : public CSmartObject
{
    ZV_CLASS(CInformationTableHeader)

public:
    // The column's width in inches (real, 1.0 by default).
    static constexpr qint32 kColumnWidthKey = zv::KeyIdOf("ColumnWidth");

    CInformationTableHeader();
    explicit CInformationTableHeader(const QString& name);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpHeader();
};
