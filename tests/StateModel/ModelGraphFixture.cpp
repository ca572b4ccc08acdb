// The analysed model of the model-graph tests and the frame and page that host their graphs.

#include "StateModel/ModelGraphFixture.h"

namespace modelgraphtest {

namespace {
constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));
constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));
}  // namespace

bool CModelGraphFrame::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == kCellTypeRequest && cellType) {
        packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
        return true;
    }
    return CDragContainer::ProcessRequest(sender, id, packet);
}

bool CModelGraphPage::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == kModelRequest && document) {
        packet->SetArg(QStringLiteral("CellType Map Address"), ObjectAddress(static_cast<CCommonInterface*>(document)));
        return true;
    }
    return CCanvasWidget::ProcessRequest(sender, id, packet);
}

float ModelGraphFixture::ProfileValue(qint32 profile, double state)
{
    switch (profile) {
    case 0:
        return float(20.0 + 0.6 * state);
    case 1:
        return 50.0f;
    default:
        return float(70.0 - 0.4 * state);
    }
}

std::vector<std::vector<float>> ModelGraphFixture::ProfileEvents(qint32 count)
{
    std::vector<std::vector<float>> rows;
    rows.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        if (i % 10 == 9) {
            rows.push_back({float((i * 37) % 100), float((i * 53) % 100), float((i * 71) % 100)});
            continue;
        }
        const double state = double((i * 37) % 101);
        const float jitter = float((i * 7919) % 7) - 3.0f;
        rows.push_back({ProfileValue(0, state) + jitter, ProfileValue(1, state) - jitter, ProfileValue(2, state) + jitter});
    }
    return rows;
}

ModelGraphFixture::ModelGraphFixture(qint32 eventCount, bool analyse) : events(eventCount)
{
    model.Fill(ProfileEvents(eventCount));
    cellType = model.AddCellType(QStringLiteral("Blasts"), 0);
    if (!cellType)
        return;
    cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
    const QStringList names = {QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")};
    for (qint32 p = 0; p < 3; ++p) {
        std::vector<analysistest::PointSetup> points;
        for (const double state : {0.0, 50.0, 100.0})
            points.push_back({ProfileValue(p, state), state, 3.0});
        profiles.append(analysistest::AnalysisFixture::AddProfile(cellType, names[p], p == 1 ? 1 : 2, points));
    }
    CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
    const struct
    {
        const char* name;
        double start;
        double end;
        quint32 colour;
    } setups[] = {{"Early", 0, 33, 0xFFE04040u}, {"Middle", 33, 66, 0xFF40B040u}, {"Late", 66, 100, 0xFF4060E0u}};
    for (const auto& setup : setups) {
        auto* stage = new CZV_CellTypeZone(QString::fromLatin1(setup.name), QString());
        zones->AddChild(stage);
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, setup.start, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, setup.end, CPropertyManager::kSilent);
        stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, setup.colour, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
        stages.append(stage);
    }
    page = new CModelGraphPage;
    page->document = model.document;
    model.tree.root->AddChild(page);
    page->resize(900, 700);
    page->show();
    if (analyse) {
        EXPECT_EQ(Analyse(), 0);
    }
}

qint32 ModelGraphFixture::Analyse()
{
    return model.document->Analyze();
}

CModelGraphFrame* ModelGraphFixture::AddFrame(const QString& name)
{
    auto* frame = new CModelGraphFrame(name);
    frame->cellType = cellType;
    page->AddDragWidget(frame, false);
    return frame;
}

}  // namespace modelgraphtest
