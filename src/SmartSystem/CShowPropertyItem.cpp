#include "SmartSystem/CShowPropertyItem.h"

#include "SmartSystem/CPropertyCreateEditor.h"

CShowPropertyItem::CShowPropertyItem(qint32 propertyId, qint32 editMode, qint32 pickFlag)
    : propertyId(propertyId), editMode(editMode), pickFlag(pickFlag)
{
}

CShowPropertyItem::~CShowPropertyItem()
{
    delete ownedObject;
    delete m_cellEditor;
}

void CShowPropertyItem::SetCellEditor(CPropertyCreateEditor* editor)
{
    if (editor == m_cellEditor)
        return;
    delete m_cellEditor;
    m_cellEditor = editor;
}
