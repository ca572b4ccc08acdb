#pragma once
// A model document under the test application whose registry of model maps finds a "Maps" page:
// the application's request for the page is answered with a plain widget inside a window, and
// the list-mode engine request with the tree's engine, whose store is the model's packet.  The
// model is A (Competitive, stages Total, A2 from 20 to 50 and A3 from 50 to 100), B (Selective),
// C (Competitive, one stage)
// with counts written by hand, and rows whose cell-type, stage and state columns the test sets.

#include "CompactListModeSystem/CRCGroup.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CanvasObjects/DragFDNode.h"
#include "StateModel/CanvasObjects/FDGraph.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/ModelAnalysisFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <functional>

namespace maptest {

// One event: its cell-type ID and its state position.
struct EventRow
{
    float cellTypeId = 0;
    float state = 0;
};

// Keeps the registry's notifications.
class CRegistryListener : public CCommonInterface
{
public:
    explicit CRegistryListener(CZV_TreeManager* registry)
    {
        CIRegisterNotify(registry, CZV_TreeManager::MAP_REBUILT);
        CIRegisterNotify(registry, CZV_TreeManager::BLINK);
    }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == CZV_TreeManager::MAP_REBUILT) {
            ++rebuilt;
            return true;
        }
        if (id == CZV_TreeManager::BLINK) {
            blinks.push_back(code);
            return true;
        }
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    qint32 rebuilt = 0;
    std::vector<qint32> blinks;
};

struct MapFixture
{
    analysistest::AnalysisFixture model;
    QWidget window;
    QWidget* page = new QWidget(&window);
    CZV_TreeManager* registry = nullptr;
    CZV_CellType* a = nullptr;
    CZV_CellType* b = nullptr;
    CZV_CellType* c = nullptr;
    // The cell types' 1-based places in the list: their cell-type IDs and node values.
    float pa = 0;
    float pb = 0;
    float pc = 0;

    MapFixture()
    {
        window.resize(900, 700);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        window.show();
        // The main window the objects ask for; its developMode property a test may switch.
        model.tree.root->answers.insert(modeltest::kApplicationBase + 6, modeltest::AddressOf(&window));
        model.tree.root->namedAnswers.insert(CZV_TreeManager::MAP_TAB_REQUEST,
                                             {QStringLiteral("Map Tab"), modeltest::AddressOf(page)});
        model.tree.root->namedAnswers.insert(CListModeEngine::ENGINE_REQUEST,
                                             {QStringLiteral("ListModeEnginePtr"), ObjectAddress(model.tree.engine)});
        model.tree.engine->SetCurrentPacket(model.packet);
        registry = dynamic_cast<CZV_TreeManager*>(model.document->GetTreeManager());
    }

    static CZV_CellTypeZone* AddStage(CZV_CellType* cellType, const QString& name, double start, double end,
                                      double events, quint32 colour)
    {
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        auto* stage = dynamic_cast<CZV_CellTypeZone*>(zones->CreateChild());
        stage->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
        zones->AddChild(stage);
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, start, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, end, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
        stage->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey, events, CPropertyManager::kSilent);
        stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, colour, CPropertyManager::kSilent);
        stage->UpdateStateRange();
        return stage;
    }

    // Keeps only the stages named, after emptying the cell type's stage list.
    static void ClearStages(CZV_CellType* cellType)
    {
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        while (zones->GetChildCount() > 0)
            zones->DeleteChild(zones->GetChildAt(0), false, false);
    }

    // The model of the header: A of 4000 events, B of 1000, C of 3000 and 2000 unclassified.  The
    // list's own "Other Events" is switched off; it keeps its place, so A's cell-type ID (its
    // 1-based place in the list) is 2.
    void BuildThreeCellTypes()
    {
        if (CZV_CellType* other = model.document->GetAllCellTypes()->GetOtherEvents())
            other->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
        a = model.AddCellType(QStringLiteral("A"), 0);
        b = model.AddCellType(QStringLiteral("B"), 1);
        c = model.AddCellType(QStringLiteral("C"), 0);
        const struct
        {
            CZV_CellType* cellType;
            double events;
            quint32 colour;
            qint32 base;
        } setups[] = {{a, 4000, 0xFFCC2020u, 1}, {b, 1000, 0xFF20CC20u, 5}, {c, 3000, 0xFF2020CCu, 6}};
        for (const auto& s : setups) {
            s.cellType->SetDoubleProperty(CZV_CellType::kCellTypeTotalEventsKey, s.events, CPropertyManager::kSilent);
            s.cellType->SetUIntProperty(CZV_CellType::kCellTypeColorKey, s.colour, CPropertyManager::kSilent);
            s.cellType->SetIntProperty(CZV_CellType::kZoneBaseIndexKey, s.base, CPropertyManager::kSilent);
            s.cellType->SetStringProperty(CDumbObject::kUserNameKey, s.cellType->GetName(), CPropertyManager::kSilent);
            ClearStages(s.cellType);
        }
        AddStage(a, QStringLiteral("Total"), 0, 100, 4000, 0xFF808080u);
        AddStage(a, QStringLiteral("A2"), 20, 50, 1500, 0xFFFF8000u);
        AddStage(a, QStringLiteral("A3"), 50, 100, 1000, 0xFFFFFF00u);
        AddStage(c, QStringLiteral("Total"), 0, 100, 3000, 0xFF808080u);
        pa = float(a->GetIndexInParent() + 1);
        pb = float(b->GetIndexInParent() + 1);
        pc = float(c->GetIndexInParent() + 1);
        model.document->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, 8000, CPropertyManager::kSilent);
        model.document->SetIntProperty(CZV_CellTypeMap::kTotalUnclassifiedEventsKey, 2000, CPropertyManager::kSilent);
        model.document->GetWaste()->SetDoubleProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey, 2000,
                                                      CPropertyManager::kSilent);
    }

    qint32 Column(const char* name) const { return model.Column(QString::fromLatin1(name)); }

    // Writes the rows' cell-type IDs and state positions; the row count becomes the used rows.
    void WriteRows(const std::vector<EventRow>& rows)
    {
        if (qint32(rows.size()) > model.packet->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey))
            model.packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, qint32(rows.size()),
                                         CPropertyManager::kNotifyAlways);
        const qint32 ids = Column("CellType IDs");
        const qint32 state = Column("StateIndex");
        CRowColumn::RowTable data = model.packet->LockData();
        ASSERT_NE(data, nullptr);
        const qint32 t = model.packet->GetTransformedIndex();
        for (size_t r = 0; r < rows.size(); ++r) {
            auto* values = reinterpret_cast<float*>(data[r][t]);
            values[ids] = rows[r].cellTypeId;
            values[state] = rows[r].state;
        }
        model.packet->SetUsedRows(qint32(rows.size()));
        model.packet->UnlockData();
    }

    CFDGraph* Graph() const
    {
        return registry ? dynamic_cast<CFDGraph*>(registry->FindFDGraph()) : nullptr;
    }

    // Spins the event loop until the predicate holds or the time is up; whether it held.
    static bool SpinUntil(const std::function<bool()>& done, qint64 milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
};

}  // namespace maptest
