// The statistics list of a definition-point value and its correlation statistics.

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CellTypes/ZV_AllStats.h"
#include "StateModel/CellTypes/ZV_CorStat.h"

#include <gtest/gtest.h>

namespace {

CZV_CorStat* AddStatistic(CZV_AllStats& list, const QString& name, double p)
{
    auto* stat = new CZV_CorStat(name, QString());
    stat->SetDoubleProperty(CZV_CorStat::kStatPValueKey, p, CPropertyManager::kSilent);
    list.AddChild(stat);
    return stat;
}

QList<double> PValues(const CZV_AllStats& list)
{
    QList<double> values;
    for (CDumbObject* child : list.GetChildren())
        values << child->GetDoubleProperty(CZV_CorStat::kStatPValueKey);
    return values;
}

}  // namespace

TEST(StatisticsList, EditorSortsByPValueAndTheOrderStays)
{
    CZV_AllStats list(QStringLiteral("AllStats"), QStringLiteral("kept"));
    AddStatistic(list, QStringLiteral("CorStat1"), 0.5);
    AddStatistic(list, QStringLiteral("CorStat2"), 0.01);
    AddStatistic(list, QStringLiteral("CorStat3"), 0.2);
    AddStatistic(list, QStringLiteral("CorStat4"), 0.2);
    list.SetupEditor(nullptr);
    EXPECT_EQ(PValues(list), (QList<double>{0.01, 0.2, 0.2, 0.5}));
    // Equal p-values keep their creation order.
    EXPECT_EQ(list.GetChildAt(1)->GetName(), QStringLiteral("CorStat3"));
    EXPECT_EQ(list.GetChildAt(2)->GetName(), QStringLiteral("CorStat4"));
    // Not a value's list: the description stays.
    EXPECT_EQ(list.GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("kept"));
    EXPECT_TRUE(list.GetBoolProperty(CSmartObject::kAllowTableSortKey));
    EXPECT_EQ(list.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_TRUE(list.GetPropertyItems().isEmpty());
}

TEST(StatisticsList, StatisticStartsAtPValueOneAndShowsSixGroups)
{
    CZV_CorStat stat(QStringLiteral("CorStat1"), QString());
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(CZV_CorStat::kStatPValueKey), 1.0);
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(CZV_CorStat::kStatCCValueKey), 0.0);
    // The rows are made when the statistic is shown.
    stat.EnsureEditRows();
    QStringList headings;
    qsizetype rows = 0;
    for (const CEditPropertyItem* item : stat.GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow) {
            headings << item->headerText.trimmed();
        } else {
            ++rows;
            EXPECT_EQ(item->lockState, CEditPropertyItem::Locked);
        }
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Parent Value"), QStringLiteral("Linked Value"),
                                     QStringLiteral("Parent Stats (X)"), QStringLiteral("Linked Stats (X)"),
                                     QStringLiteral("Combined Stats"), QStringLiteral("Paired T-Test Stats")}));
    EXPECT_EQ(rows, 25);
    EXPECT_EQ(stat.GetPropertyCaption(CZV_CorStat::kStatTwoTailedPairedTTestKey),
              QStringLiteral("Paired T Test (Two Tail)"));
}
