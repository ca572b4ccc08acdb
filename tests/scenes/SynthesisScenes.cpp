// The property sheet of the data-synthesis parameters: the eleven settings of the manager, its
// reals shown with ten decimals.

#include "SceneRegistry.h"

#include "PropertySystem/CSmartPropertyListTable.h"
#include "SynthesizeDataSystem/SynthesizeDataManager.h"

namespace {

// A sheet that owns its manager.
class SynthesisSheet : public CSmartPropertyListTable
{
public:
    explicit SynthesisSheet(std::unique_ptr<CSynthesizeDataManager> manager)
        : CSmartPropertyListTable(manager.get(), nullptr, true, false), m_manager(std::move(manager))
    {
    }
    ~SynthesisSheet() override { SetObject(nullptr); }

private:
    std::unique_ptr<CSynthesizeDataManager> m_manager;
};

}  // namespace

ZV_WIDGET_SCENE("Synthesis", "synthesis-manager-sheet", 760, 380)
{
    auto manager = std::make_unique<CSynthesizeDataManager>(QStringLiteral("Synthesize Data"), QString());
    manager->SetIntProperty(CSynthesizeDataManager::kNumSignalsKey, 3, CPropertyManager::kSilent);
    manager->SetIntProperty(CSynthesizeDataManager::kNumDetectorsKey, 4, CPropertyManager::kSilent);
    return std::make_unique<SynthesisSheet>(std::move(manager));
}
