#pragma once
// One entry of an object's list of shown child properties: a property that the tables showing the
// object's children present as a column.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class CPropertyCreateEditor;
class QObject;

class CShowPropertyItem
{
public:
    CShowPropertyItem(qint32 propertyId, qint32 editMode, qint32 pickFlag);
    virtual ~CShowPropertyItem();

    CShowPropertyItem(const CShowPropertyItem&) = delete;
    CShowPropertyItem& operator=(const CShowPropertyItem&) = delete;

    // Installs the editor used for this property of the children (owned; the previous one is
    // deleted).
    void SetCellEditor(CPropertyCreateEditor* editor);
    CPropertyCreateEditor* GetCellEditor() const { return m_cellEditor; }

    qint32 propertyId;
    qint32 editMode;  // 1: the column's cells are editable in the child list
    qint32 pickFlag;  // the column is shown in pick lists
    QString caption;  // column title; empty shows the property's caption
    QString subObjectName;  // sub-object of the row object whose property the column shows
    QObject* ownedObject = nullptr;  // an object the table attaches; deleted with the entry
    qint32 maximumWidth = 2147483647;

private:
    CPropertyCreateEditor* m_cellEditor = nullptr;
};
