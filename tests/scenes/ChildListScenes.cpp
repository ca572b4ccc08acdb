// A collection's children in a child list (icons, a check box, a slider and an action button per
// row, sorted, one row locked), a pick list beside a child list while rows are dragged over it,
// and the object list view of a three-level tree with row colours and a filtered subtree.

#include "SceneRegistry.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertySliderEditor.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartDrag.h"
#include "PropertySystem/CSmartListView.h"
#include "PropertySystem/CSmartListViewItem.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CDoubleValidator.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

qint32 Key(const char* name)
{
    return CPropertyManager::KeyNameToId(QString::fromLatin1(name));
}

void RegisterSceneKeys()
{
    static const bool done = [] {
        const auto reg = [](const char* name, qint32 code, const QVariant& value, const char* caption) {
            const qint32 id = CPropertyManager::RegisterPropertyKey(QString::fromLatin1(name), code, value);
            CPropertyManager::FindPropertyDescriptor(id)->alias = QString::fromLatin1(caption);
        };
        reg("SceneChildMarker", PropertyType::Text, QString(), "Marker");
        reg("SceneChildShown", PropertyType::Switch, true, "Shown");
        reg("SceneChildWeight", PropertyType::Real, 0.5, "Weight");
        reg("SceneChildEvents", PropertyType::Integer, 0, "Events");
        reg("SceneChildGates", PropertyType::Text, QString(), "Gates");
        CPropertyManager::FindPropertyDescriptor(Key("SceneChildWeight"))->SetValidator(new CDoubleValidator(0.0, 1.0, 2));
        return true;
    }();
    Q_UNUSED(done);
}

// A child that shows its colour as its icon.
class SceneChild : public CSmartObject
{
public:
    // The row takes a pale tint of the colour, so that its text and the selection stay readable.
    SceneChild(const QString& name, const QColor& colour) : CSmartObject(name, QString()), m_colour(colour)
    {
        SetColorField(QColor::fromHsv(colour.hsvHue(), 40, 250));
        SetVariantProperty(kColorKey, colour.rgba(), kSilent);
    }
    QPixmap GetIcon() override
    {
        QPixmap icon(14, 14);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m_colour.darker(160));
        painter.setBrush(m_colour);
        painter.drawEllipse(QRectF(1.5, 1.5, 11, 11));
        return icon;
    }

private:
    QColor m_colour;
};

// A window that owns the tree its views show; the views go first.
class SceneHolder : public QWidget
{
public:
    SceneHolder()
    {
        RegisterSceneKeys();
        root = std::make_unique<CSmartObject>(QStringLiteral("AppRoot"), QString());
        root->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 2, CPropertyManager::kSilent);
    }
    ~SceneHolder() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    // A collection of children with the marker names, weights and event counts.
    CSmartObject* MakeCollection(const QString& name, const QStringList& markers, int firstColour)
    {
        auto* collection = new CSmartObject(name, QString());
        collection->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 1, CPropertyManager::kSilent);
        root->AddChild(collection);
        static const QColor colours[] = {QColor(220, 60, 60),  QColor(240, 150, 40), QColor(230, 210, 50),
                                         QColor(90, 180, 70),  QColor(40, 160, 160), QColor(60, 110, 210),
                                         QColor(140, 80, 200), QColor(200, 90, 160), QColor(120, 120, 120),
                                         QColor(160, 110, 60), QColor(70, 70, 150),  QColor(30, 130, 90)};
        for (int k = 0; k < markers.size(); ++k) {
            auto* child = new SceneChild(markers[k], colours[(firstColour + k) % 12]);
            child->SetStringProperty(Key("SceneChildMarker"), markers[k], CPropertyManager::kSilent);
            child->SetBoolProperty(Key("SceneChildShown"), k % 3 != 1, CPropertyManager::kSilent);
            child->SetDoubleProperty(Key("SceneChildWeight"), ((k * 37) % 100) / 100.0, CPropertyManager::kSilent);
            child->SetIntProperty(Key("SceneChildEvents"), 1200 + ((k * 7919) % 48000), CPropertyManager::kSilent);
            child->SetStringProperty(Key("SceneChildGates"), QStringLiteral("Edit..."), CPropertyManager::kSilent);
            collection->AddChild(child);
        }
        return collection;
    }

    std::unique_ptr<CSmartObject> root;
};

const QStringList& Markers()
{
    static const QStringList markers{"CD3",  "CD4",  "CD8",   "CD14",  "CD16", "CD19",
                                     "CD20", "CD45", "CD56",  "HLA-DR", "CD11c", "CD123"};
    return markers;
}

void ShowChildColumns(CSmartObject* collection, bool withEditors)
{
    collection->ClearShownProperties();
    collection->AddShownProperty(Key("SceneChildMarker"), 1, 1, QString());
    collection->AddShownProperty(Key("SceneChildShown"), 1, 0, QString());
    CShowPropertyItem* weight = collection->AddShownProperty(Key("SceneChildWeight"), 1, 1, QString());
    collection->AddShownProperty(Key("SceneChildEvents"), 0, 1, QString());
    CShowPropertyItem* gates = collection->AddShownProperty(Key("SceneChildGates"), 1, 0, QStringLiteral("Gates"));
    if (withEditors) {
        weight->SetCellEditor(new CPropertySliderEditor(0, 2));
        gates->SetCellEditor(new CPropertyActionEditor(QStringLiteral("Edit...")));
    }
    collection->SetBoolProperty(CSmartObject::kAllowTableSortKey, true, CPropertyManager::kSilent);
}

}  // namespace

ZV_WIDGET_SCENE("Child lists", "child-list", 720, 420)
{
    auto holder = std::make_unique<SceneHolder>();
    CSmartObject* collection = holder->MakeCollection(QStringLiteral("Markers"), Markers(), 0);
    ShowChildColumns(collection, true);
    collection->SetTableMinimumSize(QSize(0, 0));
    // One locked row: its marker cannot be edited.
    collection->GetChildAt(4)->AddProperty(Key("SceneChildMarker"), CEditPropertyItem::Locked,
                                           CEditPropertyItem::PropertyRow);
    auto* layout = new QVBoxLayout(holder.get());
    auto* table = new CSmartChildListTable(collection, holder.get(), 3, false);
    table->setObjectName(QStringLiteral("childList"));
    layout->addWidget(table);
    table->OnSortColumn(3);
    table->OnSortColumn(3);  // descending by events
    table->SelectRow(2, false);
    return holder;
}

ZV_WIDGET_SCENE("Child lists", "pick-list", 760, 380)
{
    auto holder = std::make_unique<SceneHolder>();
    CSmartObject* library = holder->MakeCollection(QStringLiteral("Library"), Markers().mid(0, 8), 3);
    ShowChildColumns(library, false);
    CSmartObject* panel = holder->MakeCollection(QStringLiteral("Panel"), Markers().mid(8), 0);
    ShowChildColumns(panel, true);
    library->SetTableMinimumSize(QSize(0, 0));
    panel->SetTableMinimumSize(QSize(0, 0));

    auto* outer = new QVBoxLayout(holder.get());
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    auto* picks = new CSmartPickListTable(library, holder.get());
    auto* table = new CSmartChildListTable(panel, holder.get(), 3, false);
    picks->setMaximumWidth(picks->sizeHint().width() + 24);
    layout->addWidget(picks, 0);
    layout->addWidget(table, 1);
    auto* note = new QLabel(holder.get());
    outer->addWidget(note);
    picks->selectRow(1);
    picks->selectionModel()->select(picks->model()->index(3, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    holder->resize(760, 380);
    layout->activate();

    // The picked rows are being dragged over the child list's second row, which a drag over it
    // makes current and selected.
    const QPoint over = table->visualItemRect(table->item(1, 0)).center();
    table->setCurrentCell(table->rowAt(over.y()), 0);
    table->selectRow(table->rowAt(over.y()));
    note->setText(QStringLiteral("Dragging %1 markers from the library onto row %2 of the panel")
                      .arg(picks->GetSelectedRowCount())
                      .arg(table->currentRow() + 1));
    return holder;
}

ZV_WIDGET_SCENE("Child lists", "object-tree", 520, 460)
{
    auto holder = std::make_unique<SceneHolder>();
    auto* folder = new CSmartObject(QStringLiteral("Cell types"), QString());
    folder->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 1, CPropertyManager::kSilent);
    folder->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kSilent);
    holder->root->AddChild(folder);
    folder->ClearShownProperties();
    folder->AddShownProperty(Key("SceneChildMarker"), 0, 1, QStringLiteral("Population"));
    folder->AddShownProperty(Key("SceneChildEvents"), 0, 1, QString());
    folder->AddShownProperty(Key("SceneChildShown"), 0, 1, QString());

    const struct
    {
        const char* name;
        QColor colour;
        QStringList children;
        bool shown;
    } groups[] = {
        {"Lymphocytes", QColor(205, 225, 250), {"T cells", "B cells", "NK cells"}, true},
        {"Myeloid", QColor(250, 220, 200), {"Monocytes", "Dendritic cells"}, true},
        {"Debris", QColor(225, 225, 225), {"Doublets", "Dead cells"}, false},  // filtered out
        {"Progenitors", QColor(), {"CD34+"}, true},
    };
    int events = 50000;
    for (const auto& group : groups) {
        auto* node = new SceneChild(QString::fromLatin1(group.name),
                                   group.colour.isValid() ? group.colour.darker(150) : QColor(120, 120, 120));
        if (!group.colour.isValid())
            node->SetColorField(QColor());
        node->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 1, CPropertyManager::kSilent);
        node->SetStringProperty(Key("SceneChildMarker"), node->GetStringProperty(CDumbObject::kNameKey),
                                CPropertyManager::kSilent);
        node->SetIntProperty(Key("SceneChildEvents"), events, CPropertyManager::kSilent);
        node->SetBoolProperty(Key("SceneChildShown"), group.shown, CPropertyManager::kSilent);
        node->SetBoolProperty(CSmartObject::kShowIconsKey, true, CPropertyManager::kSilent);
        folder->AddChild(node);
        int k = 0;
        for (const QString& name : group.children) {
            auto* child = new SceneChild(name, QColor::fromHsv((k * 70 + events / 300) % 360, 160, 210));
            child->SetColorField(QColor());
            child->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 1, CPropertyManager::kSilent);
            child->SetStringProperty(Key("SceneChildMarker"), name, CPropertyManager::kSilent);
            child->SetIntProperty(Key("SceneChildEvents"), events / (k + 2), CPropertyManager::kSilent);
            child->SetBoolProperty(Key("SceneChildShown"), group.shown, CPropertyManager::kSilent);
            child->SetBoolProperty(CSmartObject::kShowIconsKey, true, CPropertyManager::kSilent);
            node->AddChild(child);
            for (int leaf = 0; leaf < 2 && k == 0; ++leaf) {
                auto* subset = new SceneChild(name + (leaf ? QStringLiteral(" memory") : QStringLiteral(" naive")),
                                              QColor::fromHsv(leaf * 120 + 30, 150, 220));
                subset->SetColorField(QColor());
                subset->SetStringProperty(Key("SceneChildMarker"), subset->GetStringProperty(CDumbObject::kNameKey),
                                          CPropertyManager::kSilent);
                subset->SetIntProperty(Key("SceneChildEvents"), events / (leaf + 5), CPropertyManager::kSilent);
                subset->SetBoolProperty(Key("SceneChildShown"), true, CPropertyManager::kSilent);
                child->AddChild(subset);
            }
            ++k;
        }
        events = events * 2 / 3;
    }
    auto* layout = new QVBoxLayout(holder.get());
    auto* view = new CSmartListView(nullptr, holder.get(), -1, true, false);
    view->SetFilter(Key("SceneChildShown"), true);
    view->SetFolder(folder);
    layout->addWidget(view);
    view->SelectObject(folder->GetChildAt(0), true);
    view->FindRow(folder->GetChildAt(0))->setSelected(true);
    return holder;
}
