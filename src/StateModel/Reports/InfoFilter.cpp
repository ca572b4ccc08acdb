// The information editor's filter by cell type and kind of unit.
//
// Marking a tree runs once per unit of the information (tens of thousands): the chosen cell
// type's number is found once, a section's first number is read without a regular expression,
// names are read in place, and the flag is written only when it changes.

#include "StateModel/Reports/InfoFilter.h"

#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"

#include <typeinfo>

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

// The value of the first run of decimal digits, 0 when there is none (or it does not fit).
int FirstNumber(QStringView text)
{
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype start = 0;
    while (start < text.size() && !digit(text[start]))
        ++start;
    qsizetype end = start;
    while (end < text.size() && digit(text[end]))
        ++end;
    return end > start ? text.sliced(start, end - start).toInt() : 0;
}

// The filter with what a whole tree shares worked out once.
struct PreparedFilter
{
    const InfoFilterState& state;
    int chosenNumber = 0;
};

bool SectionPasses(const PreparedFilter& filter, const QString& sectionName)
{
    const InfoFilterState& state = filter.state;
    if (!state.cellTypeChosen)
        return true;
    if (sectionName.contains(QLatin1String("CellType")) && FirstNumber(sectionName) == filter.chosenNumber)
        return true;
    return sectionName.contains(state.chosenUserName);
}

// The object's Name without a copy of the text.
const QString& NameOf(const CDumbObject* object)
{
    static const QString none;
    const QVariant& value = object->GetPropertyValue(CDumbObject::kNameKey);
    return value.metaType().id() == QMetaType::QString ? *static_cast<const QString*>(value.constData()) : none;
}

// Writes the flag only when it changes: a filter applied again leaves most flags as they are.
void SetInFilter(CDumbObject* object, bool passes)
{
    const QVariant* stored = object->FindStoredValue(CInformationUnit::kInFilterKey);
    // Not stored is the key's default, true; a stored switch is read in place.
    bool current = true;
    if (stored)
        current = stored->metaType().id() == QMetaType::Bool ? *static_cast<const bool*>(stored->constData())
                                                              : stored->toBool();
    if (current != passes)
        object->SetBoolProperty(CInformationUnit::kInFilterKey, passes, CPropertyManager::kSilent);
}

void MarkTree(const PreparedFilter& filter, CDumbObject* node)
{
    auto* section = dynamic_cast<CInfoSection*>(node);
    if (section)
        SetInFilter(section, SectionPasses(filter, NameOf(section)));
    auto* smart = dynamic_cast<CSmartObject*>(node);
    if (!smart)
        return;
    for (CDumbObject* child : smart->GetChildren()) {
        // Plain units are by far the most children: told by their exact type before any cast.
        if (typeid(*child) == typeid(CInformationUnit) || dynamic_cast<CInformationUnit*>(child))
            SetInFilter(child, UnitPasses(filter.state, NameOf(child)));
        else if (dynamic_cast<CInfoSection*>(child))
            MarkTree(filter, child);
    }
}

}  // namespace

bool SectionPasses(const InfoFilterState& state, const QString& sectionName)
{
    return SectionPasses(PreparedFilter{state, FirstNumber(state.chosenName)}, sectionName);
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
    MarkTree(PreparedFilter{state, FirstNumber(state.chosenName)}, node);
}

}  // namespace zv::report
