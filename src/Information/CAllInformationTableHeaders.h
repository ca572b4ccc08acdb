#pragma once
// The column descriptors of one information table, one CInformationTableHeader per column, named
// "Column0" .. "Column(n - 1)" at every moment: inserting or deleting a column renumbers the
// headers after it.  The rows of the table mirror this list (each keeps one cell per header) and
// rename their cells when told of an insertion or deletion.

#include "SmartSystem/CSmartObject.h"

class CInformationTableHeader;

class CAllInformationTableHeaders : public CSmartObject
{
    ZV_CLASS(CAllInformationTableHeaders)

public:
    // Sent to the partners (code -1, no packet) after a header was inserted before an existing
    // one, resp. after a header was deleted; the rows rename their cells then.
    static constexpr qint64 INFO_COLUMN_INSERTED = s_commandBase + 0;
    static constexpr qint64 INFO_COLUMN_DELETED = s_commandBase + 1;

    CAllInformationTableHeaders();
    explicit CAllInformationTableHeaders(const QString& name);

    CInformationTableHeader* GetHeader(qint32 index) const;
    // A new header before the one at the index; appended (without notification) beyond the end.
    void InsertColumn(qint32 at);
    // Deletes the header at the index and renumbers the following ones; nothing beyond the end.
    void DeleteColumn(qint32 at);
    // Appends or deletes headers at the end until there are count; never announced.
    void SetColumnCount(qint32 count);

    // A new, unattached header named "Column" + the current header count.
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    static QString ColumnName(qint32 index);

private:
    void SetUpHeaders();
};
