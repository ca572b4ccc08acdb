#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"

namespace {

CZV_CellTypePageLayer* s_layer = nullptr;

}  // namespace

CZV_CellTypePageLayer* CZV_CellTypePageLayer::Get()
{
    return s_layer;
}

CZV_CellTypePageLayer* CZV_CellTypePageLayer::Set(CZV_CellTypePageLayer* layer)
{
    CZV_CellTypePageLayer* before = s_layer;
    s_layer = layer;
    return before;
}
