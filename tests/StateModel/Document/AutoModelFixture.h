#pragma once
// A model document of the document test tree that analyses its own buffer packet, with
// measurement columns the test fills, for the automatic fitting, the automatic analyses and the
// best fit.  The measurements are the last columns of "Transformed", each a live, used entry of
// the model's parameter database with bins 0 .. resolution - 1.  The engine holds its packet, so
// the values written here stay.  A main window (for Review Mode and the cell-type tabs) is made
// on demand.

#include "DocumentTestTree.h"

#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "Utilities/UserAbort.h"
#include "MainWindow/ZorvaneMainWindow.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace autotest {

using analysistest::CModelListener;
using doctest::DocumentTree;

// Events of one measurement at the levels (share, level) with SD spread, and a second
// measurement at `other`, shuffled.
inline std::vector<std::vector<float>> Populations(qint32 n, const std::vector<std::pair<double, double>>& shareAndLevel,
                                                   float other = 50.0f, double spread = 3.0)
{
    std::mt19937 random(4711);
    std::vector<std::vector<float>> rows;
    for (const auto& [share, level] : shareAndLevel) {
        std::normal_distribution<double> draw(level, spread);
        const qint32 count = qint32(share * n + 0.5);
        for (qint32 i = 0; i < count; ++i)
            rows.push_back({float(std::clamp(std::round(draw(random)), 0.0, 99.0)), other});
    }
    std::shuffle(rows.begin(), rows.end(), random);
    return rows;
}

struct AutoModel
{
    DocumentTree tree;
    CZV_CellTypeMap* document = tree.document;
    CSmartListMode* packet = nullptr;
    qint32 firstColumn = -1;
    std::unique_ptr<CZorvaneMainWindow> window;

    explicit AutoModel(const QStringList& names = {QStringLiteral("FL1"), QStringLiteral("FL2")},
                       qint32 resolution = 100)
    {
        ResetUserAbort();
        packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        firstColumn = transformed->GetChildCount();
        const qint32 columns = firstColumn + qint32(names.size());
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, columns, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(columns);
        for (qint32 i = 0; i < qint32(names.size()); ++i) {
            transformed->RenameColumn(firstColumn + i, names[i]);
            CCommonParameter* entry = tree.database->FindOrCreateParameter(names[i], names[i]);
            entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
            entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, firstColumn + i, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, resolution, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, 0, CPropertyManager::kSilent);
        }
        packet->PerformMemoryAllocations();
    }
    ~AutoModel() { ResetUserAbort(); }
    AutoModel(const AutoModel&) = delete;
    AutoModel& operator=(const AutoModel&) = delete;

    void Fill(const std::vector<std::vector<float>>& rows)
    {
        if (qint32(rows.size()) > packet->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey))
            packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, qint32(rows.size()), CPropertyManager::kSilent);
        packet->PerformMemoryAllocations();
        CRowColumn::RowTable data = packet->LockData();
        ASSERT_NE(data, nullptr);
        const qint32 t = packet->GetTransformedIndex();
        for (size_t r = 0; r < rows.size(); ++r) {
            auto* values = reinterpret_cast<float*>(data[r][t]);
            for (size_t m = 0; m < rows[r].size(); ++m)
                values[firstColumn + qint32(m)] = rows[r][m];
        }
        packet->SetUsedRows(qint32(rows.size()));
        packet->UnlockData();
    }

    CZV_CellType* AddCellType(const QString& name, qint32 classificationType = 0)
    {
        CZV_CellType* cellType = tree.AddCellType(name);
        if (!cellType)
            return nullptr;
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, classificationType, CPropertyManager::kSilent);
        cellType->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
        return cellType;
    }

    // A matched, classifying profile with points (param, state, spread); the profile's user
    // name is its measurement.
    static CZV_CellTypeParameter* AddProfile(CZV_CellType* cellType, const QString& measurement, qint32 profileType,
                                             const std::vector<std::vector<double>>& points)
    {
        CZV_CellTypeParameter* profile = DocumentTree::AddProfile(cellType, measurement, profileType, points);
        profile->SetStringProperty(CDumbObject::kUserNameKey, measurement, CPropertyManager::kSilent);
        return profile;
    }

    // The main window the model's objects find; its Review Mode as asked.
    CZorvaneMainWindow* Window(bool review = false)
    {
        if (!window) {
            window = std::make_unique<CZorvaneMainWindow>();
            tree.Answer(doctest::kApplicationBase + 6, CDataTransfer::ReturnName(), ObjectAddress(window.get()));
            CDumbObject::ResetWellKnownObjects();
        }
        window->ReviewMode(review);
        return window.get();
    }

    CDataTransfer Run(const char* command, const QVariantList& arguments = {}) { return tree.Run(command, arguments); }
    QString Status() const { return tree.statusBar.currentMessage(); }
};

// The texts of the labels of a dialog, joined.
inline QString LabelTexts(const QDialog* dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char('|'));
}

}  // namespace autotest
