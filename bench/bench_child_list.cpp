// The child list table against a QTableView on a plain QAbstractTableModel of the same texts
// sized with resizeColumnsToContents: Rebuild plus UpdateLayout of 100, 1 000 and 10 000 children
// with 4 shown properties, every row measured on both sides (aim: at most 3 times the plain view
// at 1 000 and 10 000 rows, and at most 100 ms at 1 000), and a burst of 1 000 property changes on the listed children, which
// repaint their cells and rebuild nothing, against setting the same texts in the plain model.

#include "BenchRounds.h"

#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QAbstractTableModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

#include <memory>
#include <vector>

namespace {

constexpr int kColumns = 4;

qint32 Key(int column)
{
    static const qint32 keys[kColumns] = {
        CPropertyManager::RegisterPropertyKey(QStringLiteral("BenchChildMarker"), PropertyType::Text, QString()),
        CPropertyManager::RegisterPropertyKey(QStringLiteral("BenchChildEvents"), PropertyType::Integer, 0),
        CPropertyManager::RegisterPropertyKey(QStringLiteral("BenchChildWeight"), PropertyType::Real, 0.0),
        CPropertyManager::RegisterPropertyKey(QStringLiteral("BenchChildShown"), PropertyType::Switch, true),
    };
    return keys[column];
}

// A collection of n children and the texts a plain table shows for them.
struct Collection
{
    explicit Collection(int n)
    {
        object.SetIntProperty(CDumbObject::kSmartSystemTypeKey, 1, CPropertyManager::kSilent);
        object.ClearShownProperties();
        for (int column = 0; column < kColumns; ++column)
            object.AddShownProperty(Key(column), 1, 1, QString());
        for (int row = 0; row < n; ++row) {
            auto* child = new CDumbObject(QStringLiteral("Child %1").arg(row), QString());
            child->SetStringProperty(Key(0), QStringLiteral("CD%1").arg(row % 300), CPropertyManager::kSilent);
            child->SetIntProperty(Key(1), (row * 7919) % 100000, CPropertyManager::kSilent);
            child->SetDoubleProperty(Key(2), (row % 100) / 100.0, CPropertyManager::kSilent);
            child->SetBoolProperty(Key(3), row % 3 != 0, CPropertyManager::kSilent);
            object.AddChild(child);
            children.push_back(child);
            QStringList row_texts;
            for (int column = 0; column < kColumns; ++column)
                row_texts << child->FormatPropertyValue(Key(column), child->GetPropertyValue(Key(column)), true);
            texts.push_back(row_texts);
        }
    }
    CSmartObject object{QStringLiteral("Bench collection"), QString()};
    std::vector<CDumbObject*> children;
    std::vector<QStringList> texts;
};

// The plain model: the texts, read-only.
class TextModel : public QAbstractTableModel
{
public:
    explicit TextModel(const std::vector<QStringList>& texts) : m_texts(texts) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_texts.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_texts[std::size_t(index.row())][index.column()];
    }
    void SetText(int row, int column, const QString& text)
    {
        m_texts[std::size_t(row)][column] = text;
        emit dataChanged(index(row, column), index(row, column));
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    std::vector<QStringList> m_texts;
};

void BM_ChildListRebuild(benchmark::State& state)
{
    const int n = int(state.range(0));
    Collection collection(n);
    CSmartChildListTable table(nullptr, nullptr, 3, false);
    table.SetObject(&collection.object);
    table.resize(800, 600);
    auto ours = [&] { table.Rebuild(); };
    TextModel model(collection.texts);
    QTableView view;
    view.resize(800, 600);
    view.setModel(&model);
    // Every row measured, as the child list measures every row (Qt's default stops at 1 000).
    view.horizontalHeader()->setResizeContentsPrecision(-1);
    auto reference = [&] {
        model.Reset();
        view.resizeColumnsToContents();
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, n >= 1000 ? 3.0 : 0.0);
    if (n == 1000)
        state.counters["aim_ms"] = 100;
    state.counters["rows"] = table.rowCount();
}
BENCHMARK(BM_ChildListRebuild)->Arg(100)->Arg(1000)->Arg(10000)->Apply(zvbench::Rounds);

void BM_ChildListChangeBurst(benchmark::State& state)
{
    Collection collection(100);
    CSmartChildListTable table(&collection.object, nullptr, 3, false);
    table.resize(800, 600);
    table.show();
    TextModel model(collection.texts);
    QTableView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    const int built = table.RebuildCount();
    int value = 0;
    auto ours = [&] {
        for (int i = 0; i < 1000; ++i, ++value)
            collection.children[std::size_t(i % 100)]->SetIntProperty(Key(1), value, CPropertyManager::kNotifyAlways);
    };
    int plainValue = 0;
    auto plain = [&] {
        for (int i = 0; i < 1000; ++i, ++plainValue)
            model.SetText(i % 100, 1, QString::number(plainValue));
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, plain);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    state.counters["rebuilds"] = table.RebuildCount() - built;
}
BENCHMARK(BM_ChildListChangeBurst)->Apply(zvbench::Rounds);

}  // namespace
