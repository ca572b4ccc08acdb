// The information filter over a tree of 100 sections of 100 units (10 000 units): marking every
// section and unit for a chosen cell type and "Counts only", against a plain loop that runs the
// same substring tests over the same names held in a vector and writes the same flags into a
// vector (the limit): aim at most 2 times.

#include "BenchRounds.h"

#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "StateModel/Reports/InfoFilter.h"

#include <QtCore/QStringList>

#include <vector>

namespace {

struct Tree
{
    CInfoSection root{QStringLiteral("All Information"), QString()};
    QStringList sectionNames;
    QStringList unitNames;

    Tree()
    {
        const char* kinds[] = {"PcntOfTotalEvents", "NumberOfEvents", "CD34_LinMedian", "Label", "PercentOfCellType"};
        for (int s = 0; s < 100; ++s) {
            const QString name = QStringLiteral("CellType%1_Zone%2").arg(s % 12).arg(s);
            auto* section = new CInfoSection(name, QString());
            root.AddChild(section);
            sectionNames << name;
            for (int u = 0; u < 100; ++u) {
                const QString unit = name + QLatin1Char('_') + QString::fromLatin1(kinds[u % 5]) + QString::number(u);
                section->SetInformation(unit, u, name, QString());
                unitNames << unit;
            }
        }
    }
};

void BM_InfoFilterMarkTree(benchmark::State& state)
{
    Tree tree;
    zv::report::InfoFilterState filter;
    filter.counts = true;
    filter.cellTypeChosen = true;
    filter.chosenName = QStringLiteral("CellType2");
    filter.chosenUserName = QStringLiteral("Blasts");
    std::vector<char> sectionFlags(size_t(tree.sectionNames.size()));
    std::vector<char> unitFlags(size_t(tree.unitNames.size()));
    auto ours = [&] { zv::report::MarkInfoTree(filter, &tree.root); };
    auto reference = [&] {
        for (qsizetype i = 0; i < tree.sectionNames.size(); ++i) {
            const QString& name = tree.sectionNames[i];
            sectionFlags[size_t(i)] = name.contains(QLatin1String("CellType")) || name.contains(filter.chosenUserName);
        }
        for (qsizetype i = 0; i < tree.unitNames.size(); ++i) {
            const QString& name = tree.unitNames[i];
            const bool percent = name.contains(QLatin1String("Pcnt")) || name.contains(QLatin1String("Percent"));
            unitFlags[size_t(i)] = !percent && (name.contains(QLatin1String("Number")) || name.contains(QLatin1String("Events"))
                                                || name.contains(QLatin1String("NumAnalyzed")));
        }
        benchmark::DoNotOptimize(unitFlags.data());
    };
    zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
}

}  // namespace

BENCHMARK(BM_InfoFilterMarkTree)->Apply(zvbench::Rounds<>);
