#include "StateModel/Document/ZV_ModelViews.h"

namespace {

CZV_ModelViews* s_views = nullptr;

}  // namespace

CZV_ModelViews* CZV_ModelViews::Get()
{
    return s_views;
}

CZV_ModelViews* CZV_ModelViews::Set(CZV_ModelViews* views)
{
    CZV_ModelViews* before = s_views;
    s_views = views;
    return before;
}
