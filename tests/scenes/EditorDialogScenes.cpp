// The editor dialogs of an object as a user meets them: the properties dialog of a gate with its
// command button and the prompt of the current row.

#include "SceneRegistry.h"

#include "PropertySystem/CEditPropertiesDialog.h"
#include "PropertySystem/CEditPropertyItem.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/CTabEditPropertiesDialog.h"
#include "PropertySystem/CTreeEditPropertiesDialog.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>

namespace {

struct SceneKey
{
    const char* name;
    qint32 typeCode;
    QVariant value;
    const char* caption;
    const char* prompt;
};

const std::vector<SceneKey>& GateKeys()
{
    static const std::vector<SceneKey> keys = {
        {"EditorSceneGateName", PropertyType::Text, QStringLiteral("Lymphocytes"), "Gate name", "The name shown on plots"},
        {"EditorSceneLineColour", PropertyType::Colour, 0xFF2E8B57u, "Line colour", "Colour of the gate outline"},
        {"EditorSceneLineStyle", PropertyType::LineStyle, 1, "Line style", "Pen of the gate outline"},
        {"EditorSceneMinimum", PropertyType::Integer, 200, "Minimum events", "Fewer events mark the gate empty"},
        {"EditorSceneShowLabel", PropertyType::Switch, true, "Show label", "Write the name beside the gate"},
        {"EditorSceneFraction", PropertyType::Real, 42.5, "Fraction (%)", "Share of the parent population"},
        {"EditorSceneNewLog", PropertyType::Text, QStringLiteral("NewLog();"), "New Log", "Start a new log file"},
    };
    return keys;
}

qint32 KeyOf(const char* name)
{
    return CPropertyManager::KeyNameToId(QString::fromLatin1(name));
}

CDumbObject* MakeGate()
{
    static const bool registered = [] {
        for (const SceneKey& key : GateKeys()) {
            const qint32 id = CPropertyManager::RegisterPropertyKey(QString::fromLatin1(key.name), key.typeCode, key.value);
            CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
            descriptor->alias = QString::fromLatin1(key.caption);
            descriptor->prompt = QString::fromLatin1(key.prompt);
        }
        return true;
    }();
    (void)registered;
    auto* gate = new CDumbObject(QStringLiteral("Gate1"), QString());
    gate->ClearProperties();
    gate->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Lymphocytes"), CPropertyManager::kSilent);
    for (const SceneKey& key : GateKeys()) {
        CEditPropertyItem* item = gate->AddProperty(KeyOf(key.name), CEditPropertyItem::Unlocked,
                                                    CEditPropertyItem::PropertyRow);
        gate->SetVariantProperty(KeyOf(key.name), key.value, CPropertyManager::kSilent);
        if (QByteArray(key.name) == "EditorSceneNewLog") {
            item->commandButton = true;
            item->name = QString::fromLatin1(key.caption);
            item->prompt = QString::fromLatin1(key.prompt);
        }
    }
    return gate;
}

// The dialog of a scene owns the object it shows; the object goes first and the dialog forgets it.
class SceneEditProperties : public CEditPropertiesDialog
{
public:
    explicit SceneEditProperties(CDumbObject* object) : CEditPropertiesDialog(object, false, nullptr), m_object(object)
    {
    }

private:
    std::unique_ptr<CDumbObject> m_object;
};

// The plots canvas options: its own page first, then one page per option group.
class GraphicOptions : public CSmartObject
{
public:
    GraphicOptions() : CSmartObject(QStringLiteral("GraphicOptions"), QString())
    {
        MakeGate();  // registers the keys
        ClearProperties();
        SetStringProperty(kUserNameKey, QStringLiteral("General"), kSilent);
        const char* ownKeys[] = {"EditorSceneShowLabel", "EditorSceneLineColour", "EditorSceneLineStyle"};
        for (const char* key : ownKeys) {
            AddProperty(KeyOf(key), CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
            SetVariantProperty(KeyOf(key), CPropertyManager::FindPropertyDescriptor(KeyOf(key))->defaultValue, kSilent);
        }
        for (const char* name : {"Axes", "Legend", "Titles"}) {
            CDumbObject* page = MakeGate();
            page->SetStringProperty(kUserNameKey, QString::fromLatin1(name), kSilent);
            page->SetBoolProperty(kSearchModeKey, true, kSilent);
            AddChild(page);
        }
    }
    void SetupTabEditor(CTabEditProperties* editor) override
    {
        editor->SetExtraObject(this, true);
        if (auto* window = dynamic_cast<QWidget*>(editor))
            window->setWindowTitle(QStringLiteral("Edit Graphic Options"));
    }
};

class SceneTabEditProperties : public CTabEditPropertiesDialog
{
public:
    explicit SceneTabEditProperties(GraphicOptions* object)
        : CTabEditPropertiesDialog(object, false, nullptr), m_object(object)
    {
        object->SetupTabEditor(this);
        CreateLayout();
    }

private:
    std::unique_ptr<GraphicOptions> m_object;
};

// A gating tree: a folder of gates, each with its properties.
class SceneTreeEditProperties : public CTreeEditPropertiesDialog
{
public:
    explicit SceneTreeEditProperties(CSmartObject* root) : CTreeEditPropertiesDialog(root, false, nullptr), m_root(root)
    {
        SetShowDelete(true);
        SetShowDeleteAll(true);
        SetShowAllInfo(true);
        CreateLayout();
    }

private:
    std::unique_ptr<CSmartObject> m_root;
};

CSmartObject* MakeGatingTree()
{
    MakeGate();
    auto* root = new CSmartObject(QStringLiteral("Gating"), QString());
    root->ClearProperties();
    root->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Gating"), CPropertyManager::kSilent);
    for (const char* name : {"Lymphocytes", "Singlets", "Live cells", "CD19+ B cells"}) {
        CDumbObject* gate = MakeGate();
        gate->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(name), CPropertyManager::kSilent);
        gate->SetStringProperty(KeyOf("EditorSceneGateName"), QString::fromLatin1(name), CPropertyManager::kSilent);
        gate->SetStringProperty(CLinkageSystem::kNameKey, QString::fromLatin1(name).remove(QLatin1Char(' ')),
                                CPropertyManager::kSilent);
        root->AddChild(gate);
    }
    return root;
}

}  // namespace

ZV_WIDGET_SCENE("Editor dialogs", "tree-edit-properties", 760, 440)
{
    auto dialog = std::make_unique<SceneTreeEditProperties>(MakeGatingTree());
    // The report of the selected gate opens beside the editor, as the All Info button shows it.
    auto* report = new QDialog(dialog.get(), Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    report->setWindowTitle(QStringLiteral("Show All Information"));
    auto* layout = new QHBoxLayout(report);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* text = new QTextEdit(report);
    text->setPlainText(CTreeEditPropertiesDialog::AllInformationText(dialog->GetSelectedObject()));
    layout->addWidget(text);
    report->resize(620, 200);
    report->move(dialog->pos() + QPoint(120, 200));
    report->show();
    return dialog;
}

ZV_WIDGET_SCENE("Editor dialogs", "tab-edit-properties", 560, 400)
{
    return std::make_unique<SceneTabEditProperties>(new GraphicOptions);
}

ZV_WIDGET_SCENE("Editor dialogs", "edit-properties", 560, 420)
{
    auto dialog = std::make_unique<SceneEditProperties>(MakeGate());
    dialog->CreateLayout();
    CSmartPropertyListTable* sheet = dialog->GetSheet();
    if (CSmartTableItem* cell = sheet->FindValueCell(KeyOf("EditorSceneMinimum"))) {
        sheet->setCurrentItem(cell);
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("RowCol"), qint64(cell->row()) + CSmartPropertyListTable::kColumnFactor);
        dialog->ProcessMessage(nullptr, CSmartPropertyListTable::CURRENT_CELL_CHANGED, -1, &packet);
    }
    return dialog;
}
