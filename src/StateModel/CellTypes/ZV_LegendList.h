#pragma once
// What the two legend lists (cell types and measurements) share: a list of rows that mirrors a
// list of the model, shows chosen properties of its rows as table columns and never writes its
// rows to documents.  When its communications are made it links to the model document's
// notification and makes one throw-away row so that the row class's descriptors exist; a change
// of a column key rebuilds the columns (not while an archive is active, not for a value read from
// a document); documents of the lists' first version stored their rows, which are read.

#include "SmartSystem/CSmartObject.h"

#include <initializer_list>

class CArchive;
class CZV_CellTypeMap;

class CZV_LegendList : public CSmartObject
{
public:
    static constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 0;
    static constexpr qint64 kModelNotification = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 1;

    // The keys that choose the columns, the row class's name and the columns dialog's title.
    CZV_LegendList(const QString& name, const QString& description, std::initializer_list<qint32> columnKeys,
                   const char* rowClassName);

    virtual void RebuildColumns() = 0;
    virtual QString ColumnsDialogTitle() const = 0;

    void OnPropertyChanged(CDataTransfer* packet) override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    void PrepareSerialize(CArchive& archive) override;
    void SerializeChildren(CArchive& archive, bool discard) override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override { return 1; }

protected:
    // The model the owner chain answers with, linked for its notification, the row class's
    // descriptors made and the columns rebuilt; null when no model answers.
    CZV_CellTypeMap* MakeCommunications();

private:
    QList<qint32> m_columnKeys;
    const char* m_rowClassName;
    bool m_readingOldRows = false;
};
