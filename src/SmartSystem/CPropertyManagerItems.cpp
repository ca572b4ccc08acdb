// Property items of CPropertyManager and the settings in effect for one object and key.
#include "SmartSystem/CPropertyManager.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"

#include <QtGui/QValidator>

#include <algorithm>

CPropertyManager::ItemIndex::const_iterator CPropertyManager::ItemIndexLowerBound(qint32 id) const
{
    return std::lower_bound(m_itemIndex.cbegin(), m_itemIndex.cend(), id,
                            [](const std::pair<qint32, CEditPropertyItem*>& entry, qint32 key) { return entry.first < key; });
}

void CPropertyManager::IndexItem(qint32 id, CEditPropertyItem* item)
{
    const auto at = ItemIndexLowerBound(id);
    if (at != m_itemIndex.cend() && at->first == id) {
        m_itemIndex[std::size_t(at - m_itemIndex.cbegin())].second = item;
    } else if (m_itemIndex.capacity() == 0) {
        // Every object lists at least two keys from its making on (the name shown, the
        // description): room for them at once, rather than growing from one.
        m_itemIndex.reserve(2);
        m_itemIndex.push_back({id, item});
    } else {
        m_itemIndex.insert(at, {id, item});
    }
}

CEditPropertyItem* CPropertyManager::AddProperty(qint32 id, qint32 lockState, qint32 kind, CPropertyManager* owner)
{
    auto* item = new CEditPropertyItem(id, lockState, kind, owner);
    m_items.append(item);
    IndexItem(id, item);
    return item;
}

CEditPropertyItem* CPropertyManager::AddNamedProperty(const QString& headingText, const QColor& headingColor,
                                                      const QColor& backgroundColor)
{
    auto* item = new CEditPropertyItem(QLatin1Char(' ') + headingText + QLatin1Char(' '), headingColor, backgroundColor);
    m_items.append(item);
    return item;
}

CEditPropertyItem* CPropertyManager::InsertProperty(qsizetype index, qint32 id, qint32 lockState, qint32 kind,
                                                    CPropertyManager* owner)
{
    auto* item = new CEditPropertyItem(id, lockState, kind, owner);
    m_items.insert(std::clamp<qsizetype>(index, 0, m_items.size()), item);
    IndexItem(id, item);
    return item;
}

CEditPropertyItem* CPropertyManager::ReplaceProperty(qint32 oldId, qint32 newId, qint32 lockState, qint32 kind,
                                                     CPropertyManager* owner)
{
    const qsizetype index = IndexOfPropertyItem(oldId);
    if (index < 0)
        return nullptr;
    RemoveEditPropertyItem(oldId);
    return InsertProperty(index, newId, lockState, kind, owner);
}

qsizetype CPropertyManager::IndexOfPropertyItem(qint32 id) const
{
    const CEditPropertyItem* item = FindPropertyItem(id);
    return item ? m_items.indexOf(item) : -1;
}

CEditPropertyItem* CPropertyManager::FindPropertyItem(qint32 id) const
{
    const auto it = ItemIndexLowerBound(id);
    return it != m_itemIndex.cend() && it->first == id ? it->second : nullptr;
}

void CPropertyManager::RemoveEditPropertyItem(qint32 id)
{
    const auto it = ItemIndexLowerBound(id);
    if (it == m_itemIndex.cend() || it->first != id)
        return;
    CEditPropertyItem* item = it->second;
    m_itemIndex.erase(it);
    m_items.removeOne(item);
    delete item;
}

void CPropertyManager::ClearProperties()
{
    const QList<CEditPropertyItem*> items = std::exchange(m_items, {});
    m_itemIndex = {};
    qDeleteAll(items);
}

const CShowPropertyItem* CPropertyManager::FindParentShownProperty(qint32) const
{
    return nullptr;
}

QString CPropertyManager::GetPropertyCaption(qint32 id) const
{
    if (const CEditPropertyItem* item = FindPropertyItem(id); item && !item->name.isEmpty())
        return item->name;
    if (const CShowPropertyItem* shown = FindParentShownProperty(id); shown && !shown->caption.isEmpty())
        return shown->caption;
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    if (!descriptor)
        return QString();
    return descriptor->alias.isEmpty() ? descriptor->keyName : descriptor->alias;
}

CPropertyCreateEditor* CPropertyManager::GetPropertyEditor(qint32 id) const
{
    if (const CEditPropertyItem* item = FindPropertyItem(id); item && item->GetEditor())
        return item->GetEditor();
    if (const CShowPropertyItem* shown = FindParentShownProperty(id); shown && shown->GetCellEditor())
        return shown->GetCellEditor();
    CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    return descriptor ? descriptor->GetEditor() : nullptr;
}

CPropertyTextConversion* CPropertyManager::GetTextConversion(qint32 id) const
{
    if (const CEditPropertyItem* item = FindPropertyItem(id); item && item->GetTextConversion())
        return item->GetTextConversion();
    CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    return descriptor ? descriptor->GetTextConversion() : nullptr;
}

QValidator* CPropertyManager::GetPropertyValidator(qint32 id) const
{
    if (const CEditPropertyItem* item = FindPropertyItem(id); item && item->GetValidator())
        return item->GetValidator();
    CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    return descriptor ? descriptor->GetValidator() : nullptr;
}

const QVariant* CPropertyManager::GetItemOption(const CEditPropertyItem* item, const QString& name)
{
    return item ? item->options.GetArg(name) : nullptr;
}

const QVariant* CPropertyManager::GetEffectiveOption(qint32 id, const QString& name) const
{
    if (const QVariant* option = GetItemOption(FindPropertyItem(id), name))
        return option;
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    return descriptor ? descriptor->GetOption(name) : nullptr;
}

bool CPropertyManager::DrawPropertyCell(qint32 id, QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                        const QStyleOptionViewItem& option, const QVariant& value)
{
    CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    CPropertyCreateEditor* editor = descriptor ? descriptor->GetEditor() : nullptr;
    return editor && editor->Paint(table, cell, painter, option, value);
}

QVariant CPropertyManager::ReadEditorValue(qint32 id, QWidget* editorWidget)
{
    CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id);
    CPropertyCreateEditor* editor = descriptor ? descriptor->GetEditor() : nullptr;
    if (!editor)
        return QVariant();
    QVariant value = editor->GetEditorValue(editorWidget, id, this);
    // An editor that has no value gives none; the validator must not turn that into a bound.
    const QValidator* validator = GetPropertyValidator(id);
    if (!validator || !value.isValid())
        return value;
    QString text = FormatPropertyValue(id, value, true);
    validator->fixup(text);
    ParsePropertyValue(id, text, value.typeId(), value, true);
    return value;
}

void CPropertyManager::WriteEditorValue(QWidget* editorWidget, qint32 id, const QVariant& value)
{
    if (CPropertyCreateEditor* editor = GetPropertyEditor(id))
        editor->SetEditorValue(editorWidget, id, value, this);
}

qint32 CPropertyManager::EstimatePropertiesSize() const
{
    return qint32(12 * m_values.size());
}

QString CPropertyManager::FilePathTypeOptionName() { return QStringLiteral("Property_FilePathType"); }
QString CPropertyManager::FileFiltersOptionName() { return QStringLiteral("Property_FileFilters"); }
QString CPropertyManager::FileSelectedFilterOptionName() { return QStringLiteral("Property_FileSelectedFilter"); }
QString CPropertyManager::FilePathPromptOptionName() { return QStringLiteral("Property_FilePathDisplayPrompt"); }
