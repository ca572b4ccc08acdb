#include "PropertySystem/CInfoLineEdit.h"

#include "Information/CAllInformation.h"
#include "Information/CInformationTableGrid.h"
#include "Information/CInformationTableColumn.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"

#include <QtGui/QContextMenuEvent>

#include <algorithm>

namespace {

constexpr qint64 kEditSmartTreeMessage = zv::CommandBaseOf(zv::ClassIdOf("CEditSmart")) + 2;

QString Keyword(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

}  // namespace

CInfoLineEdit::CInfoLineEdit(QWidget* parent) : QLineEdit(parent) {}

void CInfoLineEdit::SetTableCell(int row, int column)
{
    m_tableMode = true;
    m_row = row;
    m_column = column;
}

QString CInfoLineEdit::ChooserExplanation() const
{
    if (m_tableMode)
        return tr("Choose one or more information units to display. ") + QLatin1Char('\n') +
               tr("If you choose more than one, the info keywords will be put in the rows directly under the one you "
                  "are editing. ") +
               QLatin1Char('\n');
    if (!m_replace)
        return tr("Choose one or more information units. ") +
               tr("The keywords of all the units you choose are appended to the text. ");
    return tr("Choose one information unit. ") + tr("If you choose more than one, it will only use the first. ");
}

void CInfoLineEdit::FillTableCells(const QStringList& names)
{
    auto* cell = dynamic_cast<CInformationTableColumn*>(m_editedObject);
    auto* table = cell ? dynamic_cast<CInformationTableGrid*>(cell->GetDragTable()) : nullptr;
    if (!table || m_row < 0 || m_column < 0)
        return;
    const int rows = table->GetShownRowCount();
    const int count = std::min<int>(int(names.size()), rows - m_row);
    for (int i = 0; i < count; ++i) {
        if (CInformationTableColumn* target = table->GetCell(m_row + i, m_column))
            target->SetStringProperty(CInformationTableColumn::kInfoTextKey, Keyword(names[i]),
                                      CPropertyManager::kSilent);
        if (i == 0)
            setText(Keyword(names[i]));
    }
}

void CInfoLineEdit::TakeChosenUnits(const QStringList& names)
{
    if (names.isEmpty())
        return;
    if (m_tableMode) {
        FillTableCells(names);
        return;
    }
    if (m_replace) {
        setText(Keyword(names.first()));
        return;
    }
    QString text = this->text();
    for (const QString& name : names)
        text += Keyword(name);
    setText(text);
}

void CInfoLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (event)
        event->accept();
    // Without an edited object the chooser has no owner for its list: the field offers none.
    if (!m_editedObject || m_choosing)
        return;
    m_choosing = true;
    auto* chosen = new CSmartObject(QStringLiteral("SelectedInfos"), QString());
    chosen->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    chosen->SetStringProperty(CDumbObject::kUserNameKey, tr("Selected Information Units"),
                              CPropertyManager::kNotifyWhenKeyNotifies);
    // A new tree object already shows its name and description; the chooser's columns replace them.
    chosen->ClearShownProperties();
    chosen->AddShownProperty(CDumbObject::kNameKey, 0, 1, QString());
    chosen->AddShownProperty(CDumbObject::kDescriptionKey, 0, 1, QString());
    chosen->AddShownProperty(CInformationUnit::kSectionNameKey, 0, 1, QString());
    CSmartObject* owner = m_editedObject;
    QStringList names;
    if (owner->AddChild(chosen)) {
        if (CEditSmart* editor = CObjectEditorFactory::CreateChildrenEditor(chosen, true, this)) {
            editor->SetButtonStates(m_tableMode ? kTableChooserButtons : kChooserButtons);
            editor->SetMessage(ChooserExplanation());
            CDataTransfer packet;
            packet.SetArg(QStringLiteral("EDITSMART"), qulonglong(reinterpret_cast<quintptr>(editor)));
            packet.SetArg(QStringLiteral("TREEFOLDER"), ObjectAddress(m_information));
            chosen->SendMessage(kEditSmartTreeMessage, CCommonInterface::kNoParameter, &packet);
            if (editor->Run() == 1)
                for (CDumbObject* unit : chosen->GetChildren())
                    names.append(unit->GetName());
        }
        owner->DetachChild(chosen);
    }
    if (IsLiveObject(chosen))
        delete chosen;
    TakeChosenUnits(names);
    m_choosing = false;
}
