// The information editor's filter by cell type and kind of unit.

#include "StateModel/Reports/InfoFilter.h"

#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "Utilities/CUtils.h"

namespace zv::report {

namespace {

bool ContainsAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (text.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

// Writes the flag only when it changes: a filter applied again leaves most flags as they are.
void SetInFilter(CDumbObject* object, bool passes)
{
    if (object->GetBoolProperty(CInformationUnit::kInFilterKey) != passes)
        object->SetBoolProperty(CInformationUnit::kInFilterKey, passes, CPropertyManager::kSilent);
}

}  // namespace

bool SectionPasses(const InfoFilterState& state, const QString& sectionName)
{
    if (!state.cellTypeChosen)
        return true;
    if (sectionName.contains(QLatin1String("CellType"))
        && CUtils::ExtractFirstNumber(sectionName) == CUtils::ExtractFirstNumber(state.chosenName))
        return true;
    return sectionName.contains(state.chosenUserName);
}

bool UnitPasses(const InfoFilterState& state, const QString& unitName)
{
    if (state.AllKinds())
        return true;
    const bool percent = ContainsAny(unitName, {"Pcnt", "Percent"});
    if (state.percents && percent)
        return true;
    if (state.counts && !percent && ContainsAny(unitName, {"Number", "Events", "NumAnalyzed"}))
        return true;
    return state.intensities && ContainsAny(unitName, {"Mean", "Median", "Range"});
}

void MarkInfoTree(const InfoFilterState& state, CDumbObject* node)
{
    auto* section = dynamic_cast<CInfoSection*>(node);
    if (section)
        SetInFilter(section, SectionPasses(state, section->GetName()));
    auto* smart = dynamic_cast<CSmartObject*>(node);
    if (!smart)
        return;
    for (CDumbObject* child : smart->GetChildren()) {
        if (dynamic_cast<CInfoSection*>(child))
            MarkInfoTree(state, child);
        else if (auto* unit = dynamic_cast<CInformationUnit*>(child))
            SetInFilter(unit, UnitPasses(state, unit->GetName()));
    }
}

}  // namespace zv::report
