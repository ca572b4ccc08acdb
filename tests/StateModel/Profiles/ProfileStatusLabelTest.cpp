// The status label on the panel of a profile's graph, asked for again at every analysis, is made
// again when what it shows changed: after any change between two requests the panel shows what a
// panel that never showed the label is given.

#include "StateModel/Profiles/ProfileTree.h"

#include "StateModel/Profiles/ProfileLayouts.h"
#include "WidgetComponents/CShrinkWidgetTool.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

using namespace profiletest;

namespace {

using EP = CZV_CellTypeParameter;
using Tool = CShrinkWidgetTool;
constexpr quint32 kSilent = CPropertyManager::kSilent;

struct Label
{
    QVariant state;
    QVariant color;
    QVariant tip;

    bool operator==(const Label&) const = default;
};

Label LabelOf(const Tool& panel)
{
    return {panel.GetPropertyValue(Tool::kLabelStateKey), panel.GetPropertyValue(Tool::kLabelColorKey),
            panel.GetPropertyValue(Tool::kLabelToolTipKey)};
}

std::string Describe(const Label& label)
{
    return QStringLiteral("state %1 colour %2 tip \"%3\"")
        .arg(label.state.toString(), QString::number(label.color.toUInt(), 16),
             label.tip.toString().section(QLatin1Char('\n'), 0, 0))
        .toStdString();
}

// A classifying Constant profile whose graph sits in a panel.
struct LabelModel
{
    ProfileTree tree;
    EP* profile = tree.ProfileWithPoints(2);
    std::unique_ptr<Tool> panel = std::make_unique<Tool>(nullptr, QStringLiteral("P"), QStringLiteral("P"), false);
    std::unique_ptr<Tool> otherPanel = std::make_unique<Tool>(nullptr, QStringLiteral("Q"), QStringLiteral("Q"), false);
    std::unique_ptr<QWidget> plain = std::make_unique<QWidget>();
    QWidget* graph = new QWidget(panel.get());

    LabelModel()
    {
        profile->SetIntProperty(EP::kProfileTypeKey, zv::layouts::kConstant, kSilent);
        profile->SetBoolProperty(EP::kEnableParameterKey, true, kSilent);
        profile->SetBoolProperty(EP::kDisableParameterOverrideKey, false, kSilent);
        profile->SetBoolProperty(EP::kUseForClassifyingKey, true, kSilent);
        profile->SetBoolProperty(EP::kParameterSelectedKey, false, kSilent);
        profile->SetGraph(graph);
    }
    ~LabelModel() { profile->SetGraph(nullptr); }

    // The panel the graph sits in.
    const Tool& Current() const { return *dynamic_cast<Tool*>(graph->parentWidget()); }
};

TEST(ProfileStatusLabel, AfterAChangeThePanelShowsWhatAFreshPanelIsGiven)
{
    const struct
    {
        const char* name;
        std::function<void(LabelModel&)> change;
    } cases[] = {
        {"profile selected", [](LabelModel& m) { m.profile->SetBoolProperty(EP::kParameterSelectedKey, true, kSilent); }},
        {"profile excluded",
         [](LabelModel& m) { m.profile->SetBoolProperty(EP::kDisableParameterOverrideKey, true, kSilent); }},
        {"profile not classifying",
         [](LabelModel& m) { m.profile->SetBoolProperty(EP::kUseForClassifyingKey, false, kSilent); }},
        {"measurement not found", [](LabelModel& m) { m.profile->SetBoolProperty(EP::kEnableParameterKey, false, kSilent); }},
        {"no profile type", [](LabelModel& m) { m.profile->SetIntProperty(EP::kProfileTypeKey, zv::layouts::kNone, kSilent); }},
        {"panel's colour written by another",
         [](LabelModel& m) { m.panel->SetUIntProperty(Tool::kLabelColorKey, 0xFF123456u, kSilent); }},
        {"panel's tool tip written by another",
         [](LabelModel& m) { m.panel->SetStringProperty(Tool::kLabelToolTipKey, QStringLiteral("x"), kSilent); }},
        {"graph moved to another panel", [](LabelModel& m) { m.graph->setParent(m.otherPanel.get()); }},
        {"graph moved out of its panel and back after a change",
         [](LabelModel& m) {
             m.graph->setParent(m.plain.get());
             m.profile->UpdateStatusLabel();
             m.profile->SetBoolProperty(EP::kUseForClassifyingKey, false, kSilent);
             m.graph->setParent(m.panel.get());
         }},
    };
    for (const auto& c : cases) {
        LabelModel m;
        m.profile->UpdateStatusLabel();
        c.change(m);
        const Label before = LabelOf(m.Current());
        m.profile->UpdateStatusLabel();
        const Label second = LabelOf(m.Current());

        // What a panel that never showed the label is given.
        LabelModel fresh;
        c.change(fresh);
        auto empty = std::make_unique<Tool>(nullptr, QStringLiteral("R"), QStringLiteral("R"), false);
        fresh.graph->setParent(empty.get());
        fresh.profile->UpdateStatusLabel();
        const Label expected = LabelOf(*empty);

        EXPECT_NE(before, expected) << c.name << ": the change leaves the label as it should be";
        EXPECT_EQ(second, expected) << c.name << ": " << Describe(second) << " where a fresh panel shows "
                                    << Describe(expected);
    }
}

}  // namespace
