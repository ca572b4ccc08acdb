// The user's actions on a control definition point: its children editor with the two stage
// buttons, a new stage of the cell type that starts or ends at the point, the response surface of
// the cell type's degree of uniformity around the point's three values, and the level actions
// that a phenotype profile hands to its profile list.

#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CPromptService.h"
#include "Utilities/TextDialog.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>

using P = CZV_ParameterDefinitionPoint;

namespace {

constexpr quint32 kPointEditorButtons = 8832;
const QString kZoneIndicesGroup = QStringLiteral("Zone Indices");

// The stage position stored in a row of "Zone Indices" (its first int32 column).
qint32 ZoneAt(const CRowColumn::GroupSpan& span, qint32 row)
{
    qint32 zone = 0;
    std::memcpy(&zone, span.row0 + qsizetype(row) * span.stride, sizeof(qint32));
    return zone;
}

// The stage whose rows of the per-state table follow the start row in the search direction: the
// walk from the start row goes until the stored stage position changes.  -1 when the walk leaves
// the table first, or the table cannot be read.
qint32 FindNeighbouringStage(CZV_CellTypeTable* table, qint32 states, double stateValue, double dynamicRange,
                             bool forward)
{
    const qint32 group = CRCGroup::FindChildIndex(table, kZoneIndicesGroup);
    if (group < 0 || !table->LockData())
        return -1;
    qint32 found = -1;
    const CRowColumn::GroupSpan span = table->GetGroupSpan(group);
    const qint32 rows = std::min(states, span.rows);
    if (span.row0 && rows > 0 && span.stride >= qsizetype(sizeof(qint32)) && dynamicRange > 0.0) {
        const double n = states;
        qint32 r = qint32(std::round(std::min(n, std::max(0.0, n * stateValue / dynamicRange))));
        if (!forward)
            r -= 1;
        r = std::clamp(r, 0, rows - 1);
        const qint32 start = ZoneAt(span, r);
        const qint32 step = forward ? 1 : -1;
        for (qint32 row = r; row >= 0 && row < rows; row += step) {
            const qint32 zone = ZoneAt(span, row);
            if (zone != start) {
                found = zone;
                break;
            }
        }
    }
    table->UnlockData();
    return found;
}

// "<profile Name>.<point Name>", the name by which a stage shows its anchor.
QString AnchorName(const P* point)
{
    const CZV_CellTypeParameter* profile = point ? point->GetProfile() : nullptr;
    return profile ? profile->GetName() + QLatin1Char('.') + point->GetName() : QString();
}

// The colour of the n-th new stage: a custom colour of the colour dialog, or the palette's colour
// when the palette has one at (n - 1) mod PaletteNumColors.
quint32 NewStageColor(CSmartObject* palette, qint32 n)
{
    quint32 color = CWidgetServices::CustomColour((n + 1) % 16).rgba();
    if (!palette)
        return color;
    static constexpr qint32 kPaletteNumColorsKey = zv::KeyIdOf("PaletteNumColors");
    const qint32 count = palette->GetIntProperty(kPaletteNumColorsKey);
    if (count <= 0)
        return color;
    if (const CDumbObject* entry = palette->GetChildAt((n - 1) % count))
        color = entry->GetUIntProperty(CDumbObject::kColorKey);
    return color;
}

}  // namespace

// --- Children editor ------------------------------------------------------------------------------

void CZV_ParameterDefinitionPoint::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (!editor)
        return;
    editor->SetButtonStates(kPointEditorButtons);
    editor->SetPropertiesButtonCaption(tr("Branch & Interp..."));
    const bool branchable = CanBeBranchPoint();
    NotifyPropertyState(kBranchPointKey, branchable);
    NotifyPropertyState(kInterpolationTypeKey, branchable);
    if (const CZV_CellTypeParameter* profile = GetProfile())
        editor->SetTitle(tr("Editing %1/%2")
                             .arg(profile->GetStringProperty(kUserNameKey), GetStringProperty(kUserNameKey)));
}

void CZV_ParameterDefinitionPoint::AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second)
{
    CSmartObject::AddEditorButtons(editor, first, second);
    CWidgetServices::EditorButton backwards;
    backwards.text = tr("<--Create Stage", "Create stage backward");
    backwards.toolTip = tr("Create a stage searching backwards.");
    backwards.context = this;
    backwards.clicked = [this] { CreateZoneBackwards(); };
    CWidgetServices::AddEditorButton(first, backwards);
    CWidgetServices::EditorButton forwards;
    forwards.text = tr("Create Stage-->", "Create stage forward");
    forwards.toolTip = tr("Create a stage searching forwards.");
    forwards.context = this;
    forwards.clicked = [this] { CreateZoneForwards(); };
    CWidgetServices::AddEditorButton(first, forwards);
}

// --- Stages ---------------------------------------------------------------------------------------

void CZV_ParameterDefinitionPoint::CreateZoneBackwards()
{
    LogMessage(QStringLiteral("Create Zone Backwards"), kLogBasic);
    CreateStage(false);
}

void CZV_ParameterDefinitionPoint::CreateZoneForwards()
{
    LogMessage(QStringLiteral("Create Zone Forwards"), kLogBasic);
    CreateStage(true);
}

void CZV_ParameterDefinitionPoint::CreateStage(bool forward)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (!table || !stages || !GetProfile())
        return;

    const qint32 n = stages->GetChildCount();
    auto* stage = new CZV_CellTypeZone(QStringLiteral("Stg%1").arg(n), QString());
    stage->SetIntProperty(CZV_CellTypeZone::kZoneLabelPositionKey, 1, kNotifyWhenKeyNotifies);
    const CZV_Value* state = GetState();
    const double v = state ? state->GetCurrentValue() : 0.0;
    // The anchor's name is set silently: the stage resolves its points from the paths.
    if (forward) {
        stage->SetStartDefPointPath(BuildObjectPath(this), kNotifyWhenKeyNotifies);
        stage->SetStartDefPointName(AnchorName(this), kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, v, kNotifyWhenKeyNotifies);
    } else {
        stage->SetEndDefPointPath(BuildObjectPath(this), kNotifyWhenKeyNotifies);
        stage->SetEndDefPointName(AnchorName(this), kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, v, kNotifyWhenKeyNotifies);
    }
    stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, NewStageColor(GetColorPalette(), n), kNotifyWhenKeyNotifies);

    const qint32 states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const double dynamicRange = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const qint32 position = FindNeighbouringStage(table, states, v, dynamicRange, forward);
    const CZV_CellTypeZone* neighbour = position >= 0 ? stages->GetZoneAt(position) : nullptr;

    // The other end: the neighbouring stage's near end, else the end of the axis.
    const auto* root = dynamic_cast<const CSmartObject*>(GetRoot());
    const auto anchorOf = [root](const QString& path) -> const P* {
        return root && !path.isEmpty() ? dynamic_cast<const P*>(root->FindObjectUsingPath(path)) : nullptr;
    };
    if (forward) {
        if (neighbour) {
            const QString path = neighbour->GetStringProperty(CZV_CellTypeZone::kStartDefPointPathKey);
            if (const P* anchor = anchorOf(path)) {
                stage->SetEndDefPointPath(path, kNotifyWhenKeyNotifies);
                stage->SetEndDefPointName(AnchorName(anchor), kNotifyWhenKeyNotifies);
            }
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey,
                                     neighbour->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey),
                                     kNotifyWhenKeyNotifies);
        } else {
            // The axis ends at the cell type's dynamic range, whatever its value.
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, dynamicRange, kNotifyWhenKeyNotifies);
        }
    } else if (neighbour) {
        const QString path = neighbour->GetStringProperty(CZV_CellTypeZone::kEndDefPointPathKey);
        if (const P* anchor = anchorOf(path)) {
            stage->SetStartDefPointPath(path, kNotifyWhenKeyNotifies);
            stage->SetStartDefPointName(AnchorName(anchor), kNotifyWhenKeyNotifies);
        }
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey,
                                 neighbour->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey),
                                 kNotifyWhenKeyNotifies);
    } else {
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, 0.0, kNotifyWhenKeyNotifies);
    }

    if (!stages->AddChild(stage)) {
        delete stage;
        return;
    }
    stage->EditCommonProperties();
    stages->NotifyChildrenChanged();
    DelayedSubmit(QStringLiteral("AnalyzeData();"));
}

// --- Response surface -----------------------------------------------------------------------------

void CZV_ParameterDefinitionPoint::CreateResponseFunction()
{
    CZV_CellType* cellType = GetCellType();
    CZV_Value* state = GetState();
    CZV_Value* param = GetParam();
    CZV_Value* sd = GetSD();
    if (!cellType || !GetProfile() || !state || !param || !sd)
        return;
    const double s0 = state->GetCurrentValue();
    const double p0 = param->GetCurrentValue();
    const double d0 = sd->GetCurrentValue();

    QWidget* parent = GetMainWindow();
    const QString title = tr("Response Function Inputs");
    const auto ask = [&](const QString& label, double start, double low, double high, int decimals) {
        CPromptService::NumberInput input;
        input.title = title;
        input.label = label;
        input.value = start;
        input.minimum = low;
        input.maximum = high;
        input.decimals = decimals;
        input.step = 1.0;
        input.parent = parent;
        return CPromptService::Instance().GetNumber(input);
    };
    const std::optional<double> divisions = ask(tr("Number of divisions"), 21, 11, 31, 0);
    if (!divisions)
        return;
    const std::optional<double> stateRange = ask(tr("State range"), 1.0, 0.5, 3.0, 2);
    if (!stateRange)
        return;
    const std::optional<double> paramRange = ask(tr("Param range"), 1.0, 0.5, 3.0, 2);
    if (!paramRange)
        return;
    const std::optional<double> sdRange = ask(tr("SD range"), 1.0, 0.5, 3.0, 2);
    if (!sdRange)
        return;
    const qint32 n = qint32(std::lround(*divisions));

    const auto text = [](double x) { return QString::number(x, 'g', QLocale::FloatingPointShortest); };
    QString table = QStringLiteral("State\tParam\tSD\tResponse\r\n");
    // One sweep moves one value from centre - range to centre + range in n steps, analysing at
    // each, and puts it back.  line(x) gives the three values of the row for the moved value x.
    const auto sweep = [&](CZV_Value* value, double centre, double range, auto line) {
        const double low = centre - range;
        const double high = centre + range;
        for (qint32 i = 0; i < n; ++i) {
            const double x = low + i * (high - low) / (n - 1);
            value->SetDoubleProperty(CZV_Value::kCurrentValueKey, x, kNotifyWhenKeyNotifies);
            Submit(QStringLiteral("AnalyzeData();"));
            const double response = cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey);
            const auto [s, p, d] = line(x);
            const QString row = QStringLiteral("%1\t%2\t%3\t%4\r\n").arg(text(s), text(p), text(d), text(response));
            ShowStatusText(row);
            table += row;
        }
        value->SetDoubleProperty(CZV_Value::kCurrentValueKey, centre, kNotifyWhenKeyNotifies);
    };
    sweep(state, s0, *stateRange, [&](double x) { return std::tuple{x, p0, d0}; });
    sweep(param, p0, *paramRange, [&](double x) { return std::tuple{s0, x, d0}; });
    sweep(sd, d0, *sdRange, [&](double x) { return std::tuple{s0, p0, x}; });
    Submit(QStringLiteral("AnalyzeData();"));
    zv::ShowTextDialog(tr("Show Response Surface Data"), table);
}

// --- Levels ---------------------------------------------------------------------------------------

void CZV_ParameterDefinitionPoint::AddLevelAfterwards()
{
    Submit(QStringLiteral("StopProcessing();"));
    // Inserting the level is the profile list's: every phenotype profile of the cell type splits
    // the phenotype after this point's index.
    CZV_CellTypeParameter* profile = GetProfile();
    CZV_AllCellTypeParameters* list = profile ? profile->GetParentList() : nullptr;
    const CZV_AllDefinitionPoints* points = profile ? profile->GetAllDefinitionPoints() : nullptr;
    if (list && points)
        list->AddPhenotypeLevel(profile, points->IndexOfChild(this));
}

void CZV_ParameterDefinitionPoint::DeleteLevelAfterwards()
{
    Submit(QStringLiteral("StopProcessing();"));
    if (CZV_CellTypeParameter* profile = GetProfile())
        profile->DeleteLevelAfterPoint(this);
}
