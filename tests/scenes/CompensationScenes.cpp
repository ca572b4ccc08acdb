// The compensation's object tree with two signals and three detectors, every control's mirrored
// detector list open, and the children editor of the master detector list.

#include "SceneRegistry.h"

#include "BCompSystem/BCompAllDetectors.h"
#include "BCompSystem/BCompAllSignals.h"
#include "BCompSystem/BCompDetector.h"
#include "BCompSystem/BCompSignal.h"
#include "BCompSystem/CBCompManager.h"
#include "PropertySystem/CEditSmartDialog.h"
#include "PropertySystem/CSmartListView.h"

#include <QtWidgets/QVBoxLayout>

namespace {

// A compensation manager in a tree of its own: signals FITC and PE, detectors FL1-A to FL3-A.
struct CompensationTree
{
    CompensationTree()
    {
        root.AttachToTree(&root, nullptr);
        manager = new CBCompManager(QStringLiteral("BCompManager"), QString());
        root.AddChild(manager);
        auto* signalList = dynamic_cast<CSmartObject*>(manager->GetChild(QStringLiteral("All Signals")));
        for (const char* name : {"FITC", "PE"})
            Add(signalList, new CBCompSignal, QString::fromLatin1(name));
        master = dynamic_cast<CBCompAllDetectors*>(manager->GetChild(QStringLiteral("All Detectors")));
        for (const char* name : {"FL1-A", "FL2-A", "FL3-A"}) {
            auto* detector = new CBCompDetector;
            detector->SetStringProperty(CBCompDetector::kDetectorNameKey, QString::fromLatin1(name),
                                        CPropertyManager::kSilent);
            Add(master, detector, QString::fromLatin1(name));
        }
    }
    ~CompensationTree() { root.RemoveChildren(false); }

    static void Add(CSmartObject* list, CDumbObject* member, const QString& name)
    {
        member->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
        member->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
        if (!list || !list->AddChild(member))
            delete member;
    }

    CSmartObject root{QStringLiteral("Root"), QString()};
    CBCompManager* manager = nullptr;
    CBCompAllDetectors* master = nullptr;
};

// A window that owns the tree its view shows; the view goes first.
class TreeHolder : public QWidget
{
public:
    ~TreeHolder() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }
    CompensationTree tree;
};

class MasterEditor : public CEditSmartDialog
{
public:
    explicit MasterEditor(std::unique_ptr<CompensationTree> tree)
        : CEditSmartDialog(tree->master, false, nullptr), m_tree(std::move(tree))
    {
    }

private:
    std::unique_ptr<CompensationTree> m_tree;
};

}  // namespace

ZV_WIDGET_SCENE("Compensation", "bcomp-tree", 520, 760)
{
    auto holder = std::make_unique<TreeHolder>();
    auto* layout = new QVBoxLayout(holder.get());
    auto* view = new CSmartListView(nullptr, holder.get(), -1, true, false);
    view->SetFolder(holder->tree.manager);
    view->expandAll();
    layout->addWidget(view);
    return holder;
}

ZV_WIDGET_SCENE("Compensation", "bcomp-master-detectors", 900, 420)
{
    auto tree = std::make_unique<CompensationTree>();
    CBCompAllDetectors* master = tree->master;
    auto dialog = std::make_unique<MasterEditor>(std::move(tree));
    master->SetupEditor(dialog.get());
    dialog->CreateLayout();
    return dialog;
}
