#include "InformationSystem/CInfoEquationManager.h"

#include "InformationSystem/CAllInfoEquations.h"
#include "InformationSystem/CAllTemplateEquations.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CInfoEquationManager, CSmartObject);

namespace {

const QString kEquationsName = QStringLiteral("All Info Equations");
const QString kTemplatesName = QStringLiteral("All Template Equations");

}  // namespace

CInfoEquationManager::CInfoEquationManager()
{
    SetUp();
}

CInfoEquationManager::CInfoEquationManager(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CInfoEquationManager::SetUp()
{
    ClearProperties();
    SetStringProperty(kUserNameKey, tr("Information Equations"), kSilent);
}

CAllInfoEquations* CInfoEquationManager::GetAllInfoEquations() const
{
    return dynamic_cast<CAllInfoEquations*>(GetChild(kEquationsName));
}

CSmartObject* CInfoEquationManager::GetAllTemplateEquations() const
{
    return dynamic_cast<CAllTemplateEquations*>(GetChild(kTemplatesName));
}

void CInfoEquationManager::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (!GetChild(kEquationsName))
        AddChild(new CAllInfoEquations(kEquationsName, QString()));
    if (!GetChild(kTemplatesName))
        AddChild(new CAllTemplateEquations(kTemplatesName, QString()));
}

void CInfoEquationManager::ResetAllInfoEquations()
{
    if (CAllInfoEquations* equations = GetAllInfoEquations())
        equations->ResetAlerts();
}

void CInfoEquationManager::ProcessInfoEquations()
{
    if (CAllInfoEquations* equations = GetAllInfoEquations())
        equations->ProcessEquations();
}

QString CInfoEquationManager::EditorHint()
{
    return tr("Double-click on one of the examples below to add an equation. \n") +
           tr("Use the (%n) placeholders for specific information units. \n") +
           tr("Edit placeholders (%n) by double-clicking on an equation name. \n") +
           tr("Alerts can be set when editing the equation item. \n");
}

void CInfoEquationManager::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    // The examples are the pick list of the equations.
    if (CAllInfoEquations* equations = GetAllInfoEquations())
        if (CSmartObject* templates = GetAllTemplateEquations())
            equations->SetStringProperty(kPickFolderKey, BuildObjectPath(templates), kNotifyWhenKeyNotifies);
    if (editor)
        editor->SetButtonStates(0x4CDF);
}

QPixmap CInfoEquationManager::GetClassIcon()
{
    return zv::ClassIcon<CInfoEquationManager>();
}

QString CInfoEquationManager::GetSourceFileName()
{
    return QStringLiteral("InfoEquationManager");
}
