// The cell type's report page, laid out by the report's page builder when one is entered.

#include "StateModel/CellTypes/ZV_CellTypeReportPage.h"

#include "StateModel/CellTypes/ZV_CellType.h"

namespace {

CZV_CellTypeReportPageBuilder* s_builder = nullptr;

}  // namespace

CZV_CellTypeReportPageBuilder* CZV_CellTypeReportPageBuilder::Get()
{
    return s_builder;
}

CZV_CellTypeReportPageBuilder* CZV_CellTypeReportPageBuilder::Set(CZV_CellTypeReportPageBuilder* builder)
{
    CZV_CellTypeReportPageBuilder* before = s_builder;
    s_builder = builder;
    return before;
}

void CZV_CellType::CreateReportPage()
{
    if (CZV_CellTypeReportPageBuilder* builder = CZV_CellTypeReportPageBuilder::Get())
        builder->CreateReportPage(*this);
}
