// The editor dialogs of an object as a user meets them: the properties dialog of a gate with its
// command button and the prompt of the current row, the tree and tabbed editors, the children
// editor of a collection of cell types with every button and both source panels, the animated
// properties dialog beside its live picture, and the embedded editor in its two layouts.

#include "SceneRegistry.h"

#include "PropertySystem/CAnimateEditPropertiesDialog.h"
#include "PropertySystem/CEditPropertiesDialog.h"
#include "PropertySystem/CEditSmartDialog.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartListView.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/CTabEditPropertiesDialog.h"
#include "PropertySystem/CTreeEditPropertiesDialog.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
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
        delete MakeGate();  // registers the keys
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
    delete MakeGate();  // registers the keys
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

// A collection of cell types, each a gate with its properties, and new ones made on demand.
class CellTypes : public CSmartObject
{
public:
    CellTypes(const QString& name, const QString& description) : CSmartObject(name, QString())
    {
        delete MakeGate();  // registers the keys
        ClearProperties();
        AddProperty(kUserNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        AddProperty(kDescriptionKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        SetIntProperty(kSmartSystemTypeKey, 1, kSilent);
        SetStringProperty(kUserNameKey, name, kSilent);
        SetStringProperty(kDescriptionKey, description, kSilent);
        ClearShownProperties();
        AddShownProperty(kUserNameKey, 0, 1, QStringLiteral("Cell type"));
        AddShownProperty(KeyOf("EditorSceneMinimum"), 1, 1, QString());
        AddShownProperty(KeyOf("EditorSceneFraction"), 1, 1, QString());
        AddShownProperty(KeyOf("EditorSceneShowLabel"), 1, 0, QString());
    }
    CDumbObject* CreateChild() override { return Add(QStringLiteral("New cell type"), 100, 0.0); }
    CDumbObject* Add(const QString& userName, int minimum, double fraction)
    {
        CDumbObject* gate = MakeGate();
        gate->SetStringProperty(kNameKey, QString(userName).remove(QLatin1Char(' ')), kSilent);
        gate->SetStringProperty(kUserNameKey, userName, kSilent);
        gate->SetStringProperty(KeyOf("EditorSceneGateName"), userName, kSilent);
        gate->SetIntProperty(KeyOf("EditorSceneMinimum"), minimum, kSilent);
        gate->SetDoubleProperty(KeyOf("EditorSceneFraction"), fraction, kSilent);
        gate->SetBoolProperty(KeyOf("EditorSceneShowLabel"), minimum > 150, kSilent);
        return gate;
    }
};

// The tree of a model document: cell types to edit, templates to pick from and a marker library.
struct ModelTree
{
    ModelTree()
    {
        root = std::make_unique<CSmartObject>(QStringLiteral("Model"), QString());
        root->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 2, CPropertyManager::kSilent);
        root->SetStringProperty(CDumbObject::kDescriptionKey,
                                QStringLiteral("B and T cell panel, eight colours, lysed whole blood"),
                                CPropertyManager::kSilent);
        cellTypes = new CellTypes(QStringLiteral("Cell types"), QStringLiteral("The populations the model fits"));
        root->AddChild(cellTypes);
        const struct
        {
            const char* name;
            int minimum;
            double fraction;
        } types[] = {{"B cells", 200, 11.4}, {"CD4 T cells", 250, 38.2}, {"CD8 T cells", 180, 21.7},
                     {"NK cells", 120, 9.3},  {"Monocytes", 300, 14.8}};
        for (const auto& type : types)
            cellTypes->AddChild(cellTypes->Add(QString::fromLatin1(type.name), type.minimum, type.fraction));
        templates = new CellTypes(QStringLiteral("Templates"), QStringLiteral("Cell types to copy into a model"));
        root->AddChild(templates);
        for (const char* name : {"Basophils", "Dendritic cells", "Plasma cells"})
            templates->AddChild(templates->Add(QString::fromLatin1(name), 150, 1.0));
        library = new CellTypes(QStringLiteral("Marker library"), QStringLiteral("Markers grouped by panel"));
        root->AddChild(library);
        for (const char* panel : {"Lineage panel", "Activation panel"}) {
            auto* folder = new CellTypes(QString::fromLatin1(panel), QString());
            library->AddChild(folder);
            for (const char* marker : {"CD3", "CD19", "CD56"})
                folder->AddChild(folder->Add(QString::fromLatin1(panel).left(3) + QLatin1Char(' ') +
                                                 QString::fromLatin1(marker),
                                             100, 0.0));
        }
    }
    std::unique_ptr<CSmartObject> root;
    CellTypes* cellTypes = nullptr;
    CellTypes* templates = nullptr;
    CellTypes* library = nullptr;
};

class SceneEditSmart : public CEditSmartDialog
{
public:
    explicit SceneEditSmart(std::unique_ptr<ModelTree> tree)
        : CEditSmartDialog(tree->cellTypes, false, nullptr), m_tree(std::move(tree))
    {
    }

private:
    std::unique_ptr<ModelTree> m_tree;
};

// The live picture of a gate: its outline in the line colour with its name, redrawn whenever a
// property of the gate changes.
class GateAnimator : public QWidget, public CCommonInterface
{
public:
    explicit GateAnimator(CDumbObject* gate) : m_gate(gate) { setMinimumSize(220, 220); }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CPropertyManager::PROPERTY_CHANGED)
            return CCommonInterface::OnNotify(sender, id, code, packet);
        update();
        return true;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(QColor(200, 200, 200), 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        for (int k = 1; k < 4; ++k) {
            painter.drawLine(QPointF(width() * k / 4.0, 0), QPointF(width() * k / 4.0, height()));
            painter.drawLine(QPointF(0, height() * k / 4.0), QPointF(width(), height() * k / 4.0));
        }
        const QColor colour = QColor::fromRgba(m_gate->GetVariantProperty(KeyOf("EditorSceneLineColour")).toUInt());
        painter.setPen(QPen(colour, 2.5));
        painter.setBrush(QColor(colour.red(), colour.green(), colour.blue(), 40));
        const QRectF gate(width() * 0.22, height() * 0.28, width() * 0.5, height() * 0.42);
        painter.drawEllipse(gate);
        if (m_gate->GetBoolProperty(KeyOf("EditorSceneShowLabel"))) {
            painter.setPen(colour.darker(140));
            painter.drawText(gate.adjusted(0, -26, 0, 0).topLeft() + QPointF(4, 18),
                             m_gate->GetStringProperty(KeyOf("EditorSceneGateName")));
        }
    }

private:
    CDumbObject* m_gate;
};

class SceneAnimateEditProperties : public CAnimateEditPropertiesDialog
{
public:
    explicit SceneAnimateEditProperties(CDumbObject* gate)
        : CAnimateEditPropertiesDialog(gate, false, nullptr), m_gate(gate)
    {
    }

private:
    std::unique_ptr<CDumbObject> m_gate;
};

// The embedded editor in both layouts, side by side, over the same model.
class SceneEditSmartWidgets : public QWidget
{
public:
    SceneEditSmartWidgets() : m_tree(std::make_unique<ModelTree>())
    {
        m_tree->cellTypes->SetStringProperty(CSmartObject::kPickFolderKey, QStringLiteral("../Templates"),
                                             CPropertyManager::kSilent);
        m_tree->cellTypes->SetStringProperty(CSmartObject::kTreeFolderKey, QStringLiteral("../Marker library"),
                                             CPropertyManager::kSilent);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        auto* splitter = new QSplitter(Qt::Horizontal, this);
        layout->addWidget(splitter);
        m_browse = new CEditSmartWidget(splitter, QStringLiteral("BrowseEditor"), Qt::WindowFlags());
        m_browse->SetObject(m_tree->root.get());
        m_browse->SelectRow(QStringLiteral("Cell types"), true, true);
        m_pick = new CEditSmartWidget(splitter, QStringLiteral("PickEditor"), Qt::WindowFlags());
        m_pick->SetIntProperty(CEditSmartWidget::kLayoutTypeKey, 1, CPropertyManager::kSilent);
        m_pick->SetObject(m_tree->cellTypes);
        splitter->addWidget(m_browse);
        splitter->addWidget(m_pick);
        splitter->setSizes({520, 480});
    }
    ~SceneEditSmartWidgets() override
    {
        delete m_browse;
        delete m_pick;
    }

private:
    std::unique_ptr<ModelTree> m_tree;
    CEditSmartWidget* m_browse = nullptr;
    CEditSmartWidget* m_pick = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("Editor dialogs", "edit-smart", 820, 480)
{
    auto tree = std::make_unique<ModelTree>();
    CellTypes* templates = tree->templates;
    CellTypes* library = tree->library;
    tree->cellTypes->SetBoolProperty(CSmartObject::kCreateChildEnabledKey, true, CPropertyManager::kSilent);
    auto dialog = std::make_unique<SceneEditSmart>(std::move(tree));
    // Every button of the mask.
    dialog->SetButtonStates(0x7FFF);
    dialog->SetPickTable(templates);
    dialog->SetTreeFolder(library);
    dialog->CreateLayout();
    dialog->GetChildTable()->setCurrentCell(1, 1);
    dialog->GetChildTable()->selectRow(1);
    dialog->UpdateButtons();
    // The prompt of the clicked cell's property stands below the buttons.
    dialog->GetEditedObject()->SetBoolProperty(CSmartObject::kShowPropertyPromptsKey, true, CPropertyManager::kSilent);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("PropID"), KeyOf("EditorSceneMinimum"));
    packet.SetArg(QStringLiteral("SelectRowObject"), ObjectAddress(dialog->GetChildTable()->GetRowObject(1)));
    dialog->ShowPropertyPrompt(&packet);
    return dialog;
}

ZV_WIDGET_SCENE("Editor dialogs", "animate-edit-properties", 720, 400)
{
    CDumbObject* gate = MakeGate();
    gate->SetOwnedObject(new GateAnimator(gate));
    auto dialog = std::make_unique<SceneAnimateEditProperties>(gate);
    dialog->CreateLayout();
    // An edit made in the sheet shows in the picture at once.
    gate->SetVariantProperty(KeyOf("EditorSceneLineColour"), 0xFFC0392Bu, CPropertyManager::kNotifyEdited);
    CSmartPropertyListTable* sheet = dialog->GetSheet();
    if (CSmartTableItem* cell = sheet->FindValueCell(KeyOf("EditorSceneLineColour"))) {
        sheet->setCurrentItem(cell);
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("RowCol"), qint64(cell->row()) + CSmartPropertyListTable::kColumnFactor);
        dialog->ProcessMessage(nullptr, CSmartPropertyListTable::CURRENT_CELL_CHANGED, -1, &packet);
    }
    return dialog;
}

ZV_WIDGET_SCENE("Editor dialogs", "edit-smart-widget", 1040, 460)
{
    return std::make_unique<SceneEditSmartWidgets>();
}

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
