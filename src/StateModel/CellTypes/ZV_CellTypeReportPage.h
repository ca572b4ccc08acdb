#pragma once
// The report-page builder of the cell types: what a cell type asks of the report when it lays
// out a page that summarises it, without knowing the report or its widgets.
//
// The report layer enters one implementation from a static initialiser in its own source file
// (as the cell-type page layer does).  A program or test without it has no builder: Get() answers
// null and CZV_CellType::CreateReportPage does nothing.  GUI thread only.

class CZV_CellType;

class CZV_CellTypeReportPageBuilder
{
public:
    virtual ~CZV_CellTypeReportPageBuilder() = default;

    // The entered builder, or null.  Set replaces it (null removes it) and answers the one before.
    static CZV_CellTypeReportPageBuilder* Get();
    static CZV_CellTypeReportPageBuilder* Set(CZV_CellTypeReportPageBuilder* builder);

    // Chooses (or appends) the report page named with the cell type's UserName and lays the
    // summary out on it; shows one question box at most.
    virtual void CreateReportPage(CZV_CellType& cellType) = 0;
};
