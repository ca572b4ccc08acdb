#include "ListModeEngine/CCalculatedLinParamGroup.h"

#include "ListModeEngine/ParameterNames.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CCalculatedLinParam.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/EquationChild.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CParameterSource.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"

#include <algorithm>

ZV_REGISTER_CLASS(CCalculatedLinParamGroup, CLMGroup);

namespace {

constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;

bool ReadingFile()
{
    const CArchive* archive = CArchive::GetActiveArchive();
    return archive && archive->IsLoading();
}

}  // namespace

CCalculatedLinParamGroup::CCalculatedLinParamGroup()
{
    SetUp();
}

CCalculatedLinParamGroup::CCalculatedLinParamGroup(const QString& name, CListModeEngine* engine,
                                                   const QString& description)
    : CLMGroup(name, description),
      m_engine(engine),
      m_equations(std::make_unique<CLMEquations>(QStringLiteral("ParamEquations"), engine))
{
    SetUp();
}

CCalculatedLinParamGroup::~CCalculatedLinParamGroup() = default;

void CCalculatedLinParamGroup::SetUp()
{
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Calc"), kSilent);
    SetBoolProperty(kSomeParameterHasChangedKey, true, kSilent);
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, tr("ID"));
    AddShownProperty(CCalculatedLinParam::kParameterIdentifierKey, 1, 1, tr("Name"));
    AddShownProperty(CCalculatedLinParam::kParameterEquationKey, 1, 1, QString());
    AddShownProperty(CGroupChild::kLMDataMinLowRangeKey, 1, 1, tr("Min"));
    AddShownProperty(CGroupChild::kLMDataMaxHighRangeKey, 1, 1, tr("Max"));
}

CCalculatedLinParam* CCalculatedLinParamGroup::GetColumn(qint32 index) const
{
    return dynamic_cast<CCalculatedLinParam*>(GetChildAt(index));
}

qint32 CCalculatedLinParamGroup::OwnIndex() const
{
    const qint32 index = GetIndexInParent();
    return index >= 0 ? index : CListModeEngine::kCalculatedLinearGroup;
}

// --- Children ------------------------------------------------------------------------------------

CDumbObject* CCalculatedLinParamGroup::CreateChild()
{
    return new CCalculatedLinParam(GetStringProperty(kChildBaseNameKey) + QString::number(GetChildCount() + 1),
                                   QStringLiteral(" "), m_equations.get(), tr("Calculated measurement equation"));
}

void CCalculatedLinParamGroup::OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren)
{
    CLMGroup::OnBeforeAddChild(child, before, noCreateChildren);
    if (child && !ReadingFile())
        child->SetStringProperty(kNameKey,
                                 GetStringProperty(kChildBaseNameKey) + QString::number(GetChildCount() + 1), kRename);
}

void CCalculatedLinParamGroup::OnChildAdded(CDumbObject* child)
{
    CLMGroup::OnChildAdded(child);
    auto* parameter = dynamic_cast<CCalculatedLinParam*>(child);
    if (!parameter)
        return;
    parameter->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kNotify2);
    CIRegisterNotify(parameter, CPropertyManager::PROPERTY_CHANGED);
    if (!parameter->GetEquations())
        parameter->SetEquations(m_equations.get(), m_engine);
    parameter->SetStringProperty(kUserNameKey, parameter->GetStringProperty(CCalculatedLinParam::kParameterIdentifierKey),
                                 kNotify2);
    // A child read from a document keeps its stored code and the groups read their own columns.
    if (ReadingFile())
        return;
    parameter->SetStringProperty(CCalculatedLinParam::kParameterEquationKey,
                                 parameter->GetStringProperty(CCalculatedLinParam::kParameterEquationKey), kNotifyAlways);
    const qint32 index = IndexOfChild(parameter);
    if (m_engine) {
        if (CCompensatedParamGroup* compensated = m_engine->GetCompensatedParamGroup())
            compensated->OnCalculatedParamChanged(index, true);
        if (CTransformedParamGroup* transformed = m_engine->GetTransformedParamGroup())
            transformed->UpdateCalculatedColumn(index, true, true);
        m_engine->SetUpdateFlags(true, OwnIndex());
    }
}

void CCalculatedLinParamGroup::OnChildRemoved(CDumbObject* child)
{
    CLMGroup::OnChildRemoved(child);
    SetUpdateFlag(true);
    SetBoolProperty(kSomeParameterHasChangedKey, true, kNotify2);
    if (!m_engine)
        return;
    zv::lm::SetRequestedColumns(m_engine->GetStore(), zv::lm::kLinCalculated, GetChildCount());
    const qint32 index = IndexOfChild(child);
    if (index >= 0 && dynamic_cast<CCalculatedLinParam*>(child)) {
        if (CCompensatedParamGroup* compensated = m_engine->GetCompensatedParamGroup())
            compensated->OnCalculatedParamChanged(index, false);
        if (CTransformedParamGroup* transformed = m_engine->GetTransformedParamGroup())
            transformed->UpdateCalculatedColumn(index, false, true);
    }
    m_engine->SetUpdateFlags(true, OwnIndex());
}

bool CCalculatedLinParamGroup::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CPropertyManager::PROPERTY_CHANGED && packet && dynamic_cast<CCalculatedLinParam*>(sender)) {
        const QVariant* prop = packet->GetArg(QStringLiteral("PropID"));
        const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
        if (prop && prop->toInt() == CCalculatedLinParam::kParameterIdentifierKey
            && (!control || control->toInt() != kNotifyLoaded))
            SetBoolProperty(kSomeParameterHasChangedKey, true, kNotify2);
    }
    return CLMGroup::OnNotify(sender, id, code, packet);
}

void CCalculatedLinParamGroup::RemoveAllColumns()
{
    RemoveChildren(false);
    if (!m_engine)
        return;
    zv::lm::SetRequestedColumns(m_engine->GetStore(), zv::lm::kLinCalculated, 0);
    m_engine->SetUpdateFlags(true, OwnIndex());
}

// --- Set-up --------------------------------------------------------------------------------------

void CCalculatedLinParamGroup::SetupFromDataSet()
{
    CParameterSource* database = m_engine ? m_engine->GetParameterSource() : nullptr;
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CDumbObject* child = GetChildAt(i);
        const QString identifier = child->GetStringProperty(CCalculatedLinParam::kParameterIdentifierKey);
        const QString lookup = MakeShortLongParameterName(child->GetName(), identifier, QString());
        child->SetStringProperty(CGroupChild::kLookupNameKey, lookup, kNotify2);
        if (!database)
            continue;
        if (CSmartObject* entry = database->FindMeasurement(lookup)) {
            const CSmartTransform* transform = database->MeasurementTransform(entry);
            if (transform && transform->GetIntProperty(CSmartTransform::kLockMaxLinearRangeKey) != 0)
                child->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey,
                                         transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), kNotify2);
            continue;
        }
        CSmartObject* entry = database->FindOrCreateMeasurementFromFCSNames(child->GetName(), identifier);
        if (!entry)
            continue;
        CParameterSource* global = m_engine->GetGlobalParameterSource();
        if (CSmartObject* known = global && global != database ? global->FindMeasurement(lookup) : nullptr)
            entry->CopyFrom(known);
        if (auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette()))
            entry->SetUIntProperty(CParameterSource::kCPColorKey, palette->GetColor(i), kNotify2);
        if (CSmartTransform* transform = database->MeasurementTransform(entry)) {
            transform->SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kNotify2);
            transform->SetBoolProperty(CSmartTransform::kCalculateNumDecadesKey, false, kNotify2);
            transform->SetIntProperty(CSmartTransform::kMinLinearOptionKey, 2, kNotify2);
        }
    }
    zv::lm::SetRequestedColumns(m_engine ? m_engine->GetStore() : nullptr, zv::lm::kLinCalculated, GetChildCount());
}

// --- Processing ----------------------------------------------------------------------------------

void CCalculatedLinParamGroup::ProcessPacket()
{
    if (!NeedsAnotherPass())
        return;
    CSmartListMode* store = m_engine ? m_engine->GetStore() : nullptr;
    const qint32 children = GetChildCount();
    if (children > 0 && store && m_equations) {
        // A child added since the last set-up may have no column yet: the layout is not changed
        // here (a new row table would drop the packet's rows); it gets its column at the next
        // set-up and is skipped until then.
        if (m_equations->AttachPacket(store)) {
            if (store->LockData()) {
                const zv::lm::FloatRows out = zv::lm::StoreFloatRows(store, zv::lm::kLinCalculated);
                const CRCGroup* held = zv::lm::StoreGroup(store, zv::lm::kLinCalculated);
                const qint32 columns =
                    out.base && held ? qint32(std::min<qsizetype>(held->GetChildCount(), out.stride)) : 0;
                const qint32 used = std::min(store->GetUsedRows(), out.rows);
                for (qint32 i = 0; i < children; ++i) {
                    CCalculatedLinParam* p = GetColumn(i);
                    if (!p || !p->GetBoolProperty(CGroupChild::kUpdateFlagKey))
                        continue;
                    const qint32 rows = i < columns ? used : 0;
                    double lo = p->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
                    double hi = p->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
                    const bool automatic = lo >= hi;
                    const bool adopt = automatic
                                       || (lo == CCalculatedLinParam::kDefaultLow && hi == CCalculatedLinParam::kDefaultHigh);
                    if (automatic) {
                        lo = -kUnlimited;
                        hi = kUnlimited;
                    }
                    QString code;
                    if (p->GetBoolProperty(CGroupChild::kEnableKey))
                        code = p->UsableCode();
                    if (p->GetBoolProperty(CGroupChild::kEnableKey) && !code.isEmpty()) {
                        m_equations->LoadCode(code);
                        const int error = m_equations->BindError();
                        const bool failed = error != zv::lmeq::kNoError || m_equations->GetProgram().ReadableRows() < rows;
                        double low = hi;
                        double high = lo;
                        const auto limit = [lo, hi](double v) { return lo > v ? lo : std::min(hi, v); };
                        float* column = out.base ? out.base + i : nullptr;
                        if (failed) {
                            m_equations->ShowEvaluationError(error);
                            const double w = limit(0.0);
                            for (qint32 r = 0; r < rows; ++r)
                                column[qsizetype(r) * out.stride] = float(w);
                            if (rows > 0)
                                low = high = w;
                            p->SetBoolProperty(CGroupChild::kEnableKey, false, kNotify2);
                        } else {
                            zv::lmeq::EvaluateIntoColumnOnWorkers(*m_equations, m_blockPrograms, column, out.stride, rows, limit, low,
                                                      high, m_engine ? m_engine->WorkerCount() : 1);
                        }
                        p->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, low, kNotify2);
                        p->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, high, kNotify2);
                        if (adopt && rows > 0) {
                            p->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, low, kNotify2);
                            p->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, high, kNotify2);
                        }
                    } else {
                        p->SetBoolProperty(CGroupChild::kEnableKey, false, kNotify2);
                        for (qint32 r = 0; r < rows; ++r)
                            out.base[qsizetype(r) * out.stride + i] = 0.0f;
                        p->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, 0.0, kNotify2);
                        p->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, 1.0, kNotify2);
                    }
                    p->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kNotify2);
                }
                store->UnlockData();
            }
            m_equations->DetachPacket();
        }
    }
    SetUpdateFlag(false);
}

// --- Editor --------------------------------------------------------------------------------------

void CCalculatedLinParamGroup::SetupEditor(CEditSmart* editor)
{
    CLMGroup::SetupEditor(editor);
    if (!editor)
        return;
    editor->SetTitle(tr("Edit Calculated Measurements"));
    editor->SetPickList(m_engine ? AsTree(m_engine->GetChild(QStringLiteral("AllTemplateLinParamEquations"))) : nullptr,
                        tr("Examples"));
    editor->SetButtonStates(kEditorOptions);
    editor->SetMessage(tr("Use this dialog to create and edit calculated measurements and ratios.") + QLatin1Char('\n')
                       + tr("Use the measurement abbreviations from the list on the left."));
    QStringList lines;
    if (CLinearParamGroup* linear = m_engine ? m_engine->GetLinearParamGroup() : nullptr)
        for (qint32 i = 0; i < linear->GetChildCount(); ++i)
            lines.append(QStringLiteral("L%1: %2").arg(i + 1).arg(linear->GetChildAt(i)->GetName()));
    editor->SetSidePanel(tr("Measurements"), lines);
}

void CCalculatedLinParamGroup::OnEditSmartAccepted(CEditSmart* editor)
{
    CLMGroup::OnEditSmartAccepted(editor);
    RefreshChildren();
    DelayedSubmit(QStringLiteral("AnalyzeData();"));
}

void CCalculatedLinParamGroup::RefreshChildren()
{
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CCalculatedLinParam* p = GetColumn(i);
        if (!p)
            continue;
        p->SetStringProperty(CGroupChild::kLookupNameKey,
                             MakeShortLongParameterName(p->GetName(),
                                                        p->GetStringProperty(CCalculatedLinParam::kParameterIdentifierKey),
                                                        QString()),
                             kNotify2);
        p->SetEquations(m_equations.get(), m_engine);
        p->SetStringProperty(CCalculatedLinParam::kParameterEquationKey,
                             p->GetStringProperty(CCalculatedLinParam::kParameterEquationKey), kNotifyAlways);
    }
    if (!m_engine)
        return;
    m_engine->UpdateGroupsFrom(CListModeEngine::kCalculatedLinearGroup);
    m_engine->SetUpdateFlags(true, CListModeEngine::kCalculatedLinearGroup);
    if (CFCSDataSet* dataSet = m_engine->GetDataSet())
        if (CCompensatedParamGroup* compensated = m_engine->GetCompensatedParamGroup())
            compensated->AutoCompensate(dataSet);
    m_engine->ProcessCurrentPacket();
}

QPixmap CCalculatedLinParamGroup::GetClassIcon()
{
    return zv::ClassIcon<CCalculatedLinParamGroup>();
}

QString CCalculatedLinParamGroup::GetSourceFileName()
{
    return QStringLiteral("CalculatedLinParamGroup");
}
