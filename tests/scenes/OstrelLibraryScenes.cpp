// The map library manager of an Ostrel' map after a build: its property sheet beside the library
// editor with three stored files of two groups.

#include "SceneRegistry.h"

#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "StateModel/Maps/CAllSmartOstrelFiles.h"
#include "StateModel/Maps/CSmartOstrelFile.h"
#include "StateModel/Maps/CSmartOstrelManager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

using M = CSmartOstrelManager;
using F = CSmartOstrelFile;

CArray2D<float> Zeros(int rows, int cols)
{
    CArray2D<float> a;
    a.SetData(rows, cols);
    a.Zero();
    return a;
}

// A window that owns the tree its views show; the views go first.
class LibraryHolder : public QWidget
{
public:
    LibraryHolder()
    {
        root = std::make_unique<CSmartObject>(QStringLiteral("AppRoot"), QString());
        root->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 2, CPropertyManager::kSilent);
        manager = new M(QStringLiteral("Ostrel' Manager"), QString());
        root->AddChild(manager);
    }
    ~LibraryHolder() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    std::unique_ptr<CSmartObject> root;
    M* manager = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("Maps", "ostrel-library", 1360, 400)
{
    auto holder = std::make_unique<LibraryHolder>();
    M* manager = holder->manager;
    const QStringList names{"CD3", "CD4", "CD8", "CD19", "CD45", "CD56"};
    struct Stored
    {
        const char* file;
        const char* group;
        quint32 fileColour;
        quint32 groupColour;
        int events;
        int id;
        bool active;
    };
    const Stored stored[] = {
        {"Donor A", "Control", 0xFF2E7D32u, 0xFF1565C0u, 9500, 1201, true},
        {"Donor B", "Control", 0xFFEF6C00u, 0xFF1565C0u, 10000, 1202, true},
        {"Patient 7", "Tumor", 0xFF6A1B9Au, 0xFFC62828u, 8200, 1317, false},
    };
    for (const Stored& s : stored) {
        manager->SetCurrentData(Zeros(s.events, int(names.size())), Zeros(s.events, 2), names);
        manager->SetStringProperty(M::kFileNameKey, QString::fromLatin1(s.file), CPropertyManager::kSilent);
        manager->SetStringProperty(M::kGroupNameKey, QString::fromLatin1(s.group), CPropertyManager::kSilent);
        manager->SetUIntProperty(M::kFileColorKey, s.fileColour, CPropertyManager::kSilent);
        manager->SetUIntProperty(M::kGroupColorKey, s.groupColour, CPropertyManager::kSilent);
        manager->SetIntProperty(M::kFileIDKey, s.id, CPropertyManager::kSilent);
        manager->AddCurrentFile();
        F* file = manager->GetAllFiles()->GetFiles().last();
        file->SetBoolProperty(F::kActivateKey, s.active, CPropertyManager::kSilent);
    }
    // The file of the last build, not stored yet.
    manager->SetBoolProperty(M::kActivateKey, true, CPropertyManager::kSilent);
    manager->SetCurrentData(Zeros(10000, int(names.size())), Zeros(10000, 2), names);
    manager->SetStringProperty(M::kFileNameKey, QStringLiteral("Patient 9"), CPropertyManager::kSilent);
    manager->SetStringProperty(M::kGroupNameKey, QStringLiteral("Tumor"), CPropertyManager::kSilent);
    manager->SetIntProperty(M::kFileIDKey, 1342, CPropertyManager::kSilent);
    manager->SetUIntProperty(M::kFileColorKey, 0xFF00838Fu, CPropertyManager::kSilent);
    CAllSmartOstrelFiles* files = manager->GetAllFiles();
    files->SetTableMinimumSize(QSize(0, 0));

    auto* layout = new QHBoxLayout(holder.get());
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Group classification system"), holder.get()));
    auto* sheet = new CSmartPropertyListTable(manager, holder.get());
    left->addWidget(sheet, 1);
    layout->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Stored Ostrel' files"), holder.get()));
    auto* editor = new CSmartChildListTable(files, holder.get(), 3, false);
    right->addWidget(editor, 1);
    layout->addLayout(right, 8);
    editor->SelectRow(1, false);
    return holder;
}
