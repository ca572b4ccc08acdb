// The teaching animation on a cell type's page: the cell-type frame, one one-parameter graph per
// measurement and the animation's frame with its sheet; the preset "Synthesis: Many Animators,
// Random States" run for a few seconds of a manual clock, so that balls stand at several stations,
// a flash closes in on a profile graph, the first events sit in the grid and the counts have grown;
// and the same page analysing the stored events, a horizontal flash on a profile graph.

#include "SceneRegistry.h"
#include "TeachingAnimationScene.h"

using teachingscene::CTeachingScene;

ZV_WIDGET_SCENE("teaching-animation", "teaching-animation", 1280, 780)
{
    auto page = std::make_unique<CTeachingScene>(scene.size);
    page->show();
    zvscenes::SettleWindows();
    CZV_DragPSMAnimation::SeedRandom(-4242);
    page->animation->SetIntProperty(CZV_DragPSMAnimation::kPresetKey, 3, CPropertyManager::kNotifyAlways);
    page->animation->SetIntProperty(CZV_DragPSMAnimation::kNumberKey, 12, CPropertyManager::kSilent);
    page->animation->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, false, CPropertyManager::kNotifyAlways);
    page->animation->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, true, CPropertyManager::kNotifyAlways);
    page->animation->SetIntProperty(CZV_DragPSMAnimation::kDurationKey, 1500, CPropertyManager::kSilent);
    page->animation->SetIntProperty(CZV_DragPSMAnimation::kFinishDelayKey, 4000, CPropertyManager::kSilent);
    page->Play(330, 40);
    return page;
}

ZV_WIDGET_SCENE("teaching-animation", "teaching-animation-analysis", 1280, 780)
{
    auto page = std::make_unique<CTeachingScene>(scene.size);
    page->show();
    zvscenes::SettleWindows();
    CZV_DragPSMAnimation::SeedRandom(-4243);
    CZV_DragPSMAnimation* a = page->animation;
    a->SetIntProperty(CZV_DragPSMAnimation::kDurationKey, 0, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kNumberKey, 1, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kStateSelectionKey, 1, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kFinishDelayKey, 1, CPropertyManager::kSilent);
    a->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, true, CPropertyManager::kNotifyAlways);
    page->Play(60, 2);
    a->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, false, CPropertyManager::kNotifyAlways);
    a->SetIntProperty(CZV_DragPSMAnimation::kDurationKey, 2500, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kSizeTypeKey, 0, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kStartDelayKey, 500, CPropertyManager::kSilent);
    a->SetIntProperty(CZV_DragPSMAnimation::kDirectionKey, 1, CPropertyManager::kSilent);
    a->SetBoolProperty(CZV_DragPSMAnimation::kAnimateKey, true, CPropertyManager::kNotifyAlways);
    // Read, wait, down through the histogram to the profile, then half of the flash.
    page->Play(100, 40);
    return page;
}
