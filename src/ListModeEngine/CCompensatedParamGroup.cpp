#include "ListModeEngine/CCompensatedParamGroup.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "Platform/LogCalls.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CCompensatedParam.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/EngineRowBlocks.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSDataSet.h"


ZV_REGISTER_CLASS(CCompensatedParamGroup, CLMGroup);
ZV_REGISTER_PROPERTY_KEY(CCompensatedParamGroup::kAutoCompensateOnKey, "AutoCompensateOn", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CCompensatedParamGroup::kCompOnKey, "CompOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCompensatedParamGroup::kCompensationRefinementOnKey, "CompensationRefinementOn",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCompensatedParamGroup::kHardwareCompCompatabilityKey, "HardwareCompCompatability",
                         PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CCompensatedParamGroup::kNormOnKey, "NormOn", PropertyType::Switch, false);

namespace {

constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;
const qint32 kSomeParameterHasChangedKey = CLinearParamGroup::kSomeParameterHasChangedKey;

constexpr zv::KeyCaption kKeyTexts[] = {
    {CCompensatedParamGroup::kAutoCompensateOnKey, QT_TRANSLATE_NOOP("CCompensatedParamGroup", "Auto Compensate"),
     QT_TRANSLATE_NOOP("CCompensatedParamGroup",
                       "Check to interpret compensation keywords for cross-over coefficients when file is read.")},
    {CCompensatedParamGroup::kCompOnKey, QT_TRANSLATE_NOOP("CCompensatedParamGroup", "Compensation Status"),
     QT_TRANSLATE_NOOP("CCompensatedParamGroup", "Check to try to compensate the data.")},
    {CCompensatedParamGroup::kCompensationRefinementOnKey,
     QT_TRANSLATE_NOOP("CCompensatedParamGroup", "Compensation Refinement"),
     QT_TRANSLATE_NOOP("CCompensatedParamGroup", "Check to try to turn on the compensation refinement system.")},
    {CCompensatedParamGroup::kHardwareCompCompatabilityKey,
     QT_TRANSLATE_NOOP("CCompensatedParamGroup", "Hardware Compatible Comp"),
     QT_TRANSLATE_NOOP("CCompensatedParamGroup",
                       "Check to make the compensation similar to hardware compensations (1's on diagonal).")},
    {CCompensatedParamGroup::kNormOnKey, QT_TRANSLATE_NOOP("CCompensatedParamGroup", "Normalization Status"),
     QT_TRANSLATE_NOOP("CCompensatedParamGroup", "Check to enable data normalization.")},
};

bool IsExactIdentity(const CMatrix<double>& m);

// Whether two compensations of the same columns are the same; an empty matrix is the identity.
bool SameMatrix(const CMatrix<double>& a, const CMatrix<double>& b)
{
    if (a.GetRows() == 0 || b.GetRows() == 0)
        return IsExactIdentity(a) && IsExactIdentity(b);
    if (a.GetRows() != b.GetRows() || a.GetCols() != b.GetCols())
        return false;
    for (int r = 0; r < a.GetRows(); ++r)
        for (int c = 0; c < a.GetCols(); ++c)
            if (a[r][c] != b[r][c])
                return false;
    return true;
}

bool IsExactIdentity(const CMatrix<double>& m)
{
    if (m.GetRows() != m.GetCols())
        return false;
    for (int r = 0; r < m.GetRows(); ++r)
        for (int c = 0; c < m.GetCols(); ++c)
            if (m[r][c] != (r == c ? 1.0 : 0.0))
                return false;
    return true;
}

}  // namespace

CCompensatedParamGroup::CCompensatedParamGroup()
{
    SetUp();
}

CCompensatedParamGroup::CCompensatedParamGroup(const QString& name, const QString& description,
                                               CListModeEngine* engine)
    : CLMGroup(name, description), m_engine(engine)
{
    SetUp();
}

CCompensatedParamGroup::~CCompensatedParamGroup() = default;

void CCompensatedParamGroup::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CCompensatedParamGroup", kKeyTexts); });
    const QColor line(Qt::darkGray);
    const QColor fill(Qt::lightGray);
    AddNamedProperty(tr("Compensation"), line, fill);
    AddProperty(kCompOnKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kAutoCompensateOnKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kHardwareCompCompatabilityKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kCompensationRefinementOnKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Normalization"), line, fill);
    AddProperty(kNormOnKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

CDumbObject* CCompensatedParamGroup::CreateChild()
{
    return new CCompensatedParam(QStringLiteral("C%1").arg(GetChildCount() + 1), tr("Compensated linear parameter"));
}

void CCompensatedParamGroup::CreateAllCommunications()
{
    CLMGroup::CreateAllCommunications();
    if (!GetParent())
        return;
    if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration()))
        configuration->AddPreference(kAutoCompensateOnKey, this, QStringLiteral("FCS Files"), 1, QString(), QString(),
                                     false, QString());
}

QString CCompensatedParamGroup::GetSourceFileName()
{
    return QStringLiteral("CompensatedParamGroup");
}

CCompensatedParam* CCompensatedParamGroup::GetColumn(qint32 index) const
{
    return dynamic_cast<CCompensatedParam*>(GetChildAt(index));
}

CListModeEngine* CCompensatedParamGroup::GetEngine() const
{
    return m_engine ? m_engine : dynamic_cast<CListModeEngine*>(GetParentObject());
}

qint32 CCompensatedParamGroup::LinearCount() const
{
    return CLinearParamGroup::GetColumnCount(GetEngine());
}

CSmartObject* CCompensatedParamGroup::CalculatedGroup() const
{
    CListModeEngine* engine = GetEngine();
    return engine ? engine->GetCalculatedLinParamGroup() : nullptr;
}

qint32 CCompensatedParamGroup::CalculatedCount() const
{
    const CSmartObject* group = CalculatedGroup();
    return group ? group->GetChildCount() : 0;
}

void CCompensatedParamGroup::SetIdentity(CMatrix<double>& m, qint32 n)
{
    if (n <= 0) {
        m.Free();
        return;
    }
    m.SetSize(n, n);
    for (qint32 i = 0; i < n; ++i)
        m[i][i] = 1.0;
}

// --- Set-up --------------------------------------------------------------------------------------

void CCompensatedParamGroup::SetupFromDataSet()
{
    SetBoolProperty(kCompOnKey, false, kNotify2);
    SetBoolProperty(kNormOnKey, false, kNotify2);
    m_factors.clear();
    CListModeEngine* engine = GetEngine();
    CLinearParamGroup* linear = engine ? engine->GetLinearParamGroup() : nullptr;
    CSmartObject* calculated = CalculatedGroup();
    const qint32 L = LinearCount();
    const qint32 K = CalculatedCount();
    const qint32 T = L + K;
    const bool rebuild = T != GetChildCount() || (linear && linear->GetBoolProperty(kSomeParameterHasChangedKey))
                         || (calculated && calculated->GetBoolProperty(kSomeParameterHasChangedKey));
    if (rebuild) {
        if (calculated)
            calculated->SetBoolProperty(kSomeParameterHasChangedKey, false, kNotify2);
        RemoveChildren(false);
        const auto addFrom = [this](const CDumbObject* source) {
            auto* column = dynamic_cast<CCompensatedParam*>(CreateChild());
            column->SetStringProperty(CGroupChild::kLookupNameKey, source->GetStringProperty(CGroupChild::kLookupNameKey),
                                      kNotify2);
            column->SetStringProperty(kNameKey, source->GetStringProperty(kNameKey), kNotify2);
            AddChild(column);
        };
        for (qint32 j = 0; j < L; ++j)
            addFrom(linear->GetChildAt(j));
        for (qint32 k = 0; k < K; ++k)
            addFrom(calculated->GetChildAt(k));
        zv::lm::SetRequestedColumns(engine ? engine->GetStore() : nullptr, zv::lm::kCompensated, T);
        if (T == 0)
            return;
        // No matrix while the compensation is the identity: a file of many parameters and no
        // spill matrix needs no T x T doubles.
        m_matrix.Free();
        m_ranges.assign(std::size_t(T), zv::lm::ColumnRange());
        for (qint32 i = 0; i < T && i < GetChildCount(); ++i) {
            const CDumbObject* column = GetChildAt(i);
            zv::lm::ColumnRange& range = m_ranges[std::size_t(i)];
            range.minimum = column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
            range.maximum = column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
            range.low = range.maximum;
            range.high = range.minimum;
        }
        m_identity = true;
    }
    for (qint32 j = 0; j < L && j < GetChildCount(); ++j) {
        CDumbObject* column = GetChildAt(j);
        const double m = linear->GetChildAt(j)->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
        column->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, -m, kNotify2);
        column->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, m, kNotify2);
        column->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, 0.0, kNotify2);
        column->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, m, kNotify2);
    }
    for (qint32 k = 0; k < K && L + k < GetChildCount(); ++k) {
        CDumbObject* column = GetChildAt(L + k);
        const CDumbObject* source = calculated->GetChildAt(k);
        for (qint32 key : {CGroupChild::kLMDataMinLowRangeKey, CGroupChild::kLMDataMaxHighRangeKey,
                           CGroupChild::kLMDataLowRangeKey, CGroupChild::kLMDataHighRangeKey})
            column->SetDoubleProperty(key, source->GetDoubleProperty(key), kNotify2);
    }
}

void CCompensatedParamGroup::RemoveAllColumns()
{
    RemoveChildren(false);
    CListModeEngine* engine = GetEngine();
    zv::lm::SetRequestedColumns(engine ? engine->GetStore() : nullptr, zv::lm::kCompensated, 0);
}

// --- The spill matrix ----------------------------------------------------------------------------

void CCompensatedParamGroup::AutoCompensate(CFCSDataSet* dataSet)
{
    m_autoCompensated = false;
    m_restoredSpill = false;
    if (!GetBoolProperty(kAutoCompensateOnKey) || !dataSet)
        return;
    QStringList names;
    // A matrix that names a parameter the data set lacks is read as written; the names that match
    // no parameter are left out below.
    if (!dataSet->ReadSpilloverMatrix(m_spill, &names) && !dataSet->ReadSpilloverMatrixAsWritten(m_spill, names)) {
        m_spill.Free();
        m_spillNames.clear();
        return;
    }
    const CAllFCSParameters* parameters = dataSet->GetParameters();
    if (!parameters || m_spill.GetRows() != names.size() || m_spill.GetCols() != names.size()) {
        LogMessage(QStringLiteral("CCompensatedParamGroup: spill matrix dropped, it is not square with one name "
                                  "per row"),
                   kLogBasic);
        m_spill.Free();
        m_spillNames.clear();
        m_compactToFull.clear();
        SetBoolProperty(kCompOnKey, false, kNotify2);
        return;
    }
    const zv::lm::SpillPlacement placement = zv::lm::PlaceSpillNames(
        names, [parameters](const QString& name) { return parameters->FindByShortName(name); });
    QList<qint32> index = placement.index;
    if (!placement.unmatched.isEmpty()) {
        // The others are compensated with the matrix of the names that were placed.
        const QString warning =
            tr("The spillover names %1 match no parameter of the data set; their rows and columns are left out of "
               "the compensation.")
                .arg(placement.unmatched.join(QStringLiteral(", ")));
        LogMessage(QStringLiteral("CCompensatedParamGroup: ") + warning, kLogBasic);
        dataSet->SetReadWarning(warning);
        CMatrix<double> reduced = zv::lm::SelectSpillRowsAndColumns(m_spill, placement.kept);
        reduced.SetFirstTag(m_spill.GetFirstTag());
        reduced.SetSecondTag(m_spill.GetSecondTag());
        QStringList keptNames;
        for (const qint32 position : placement.kept)
            keptNames.append(names.at(position));
        m_spill = reduced;
        m_spill.SetFirstTag(reduced.GetFirstTag());
        m_spill.SetSecondTag(reduced.GetSecondTag());
        names = keptNames;
        if (names.isEmpty()) {
            m_spill.Free();
            m_spillNames.clear();
            m_compactToFull.clear();
            SetBoolProperty(kCompOnKey, false, kNotify2);
            return;
        }
    }
    m_autoCompensated = true;
    m_spillNames = names;
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        GetChildAt(i)->SetBoolProperty(CCompensatedParam::kCompParamOnKey, false, kNotify2);
        GetChildAt(i)->SetIntProperty(CCompensatedParam::kCompactMatrixIndexKey, -1, kNotify2);
    }
    m_compactToFull = index;
    for (qint32 i = 0; i < index.size(); ++i) {
        if (CDumbObject* column = GetChildAt(index.at(i))) {
            column->SetStringProperty(kUserNameKey, names.at(i), kNotify2);
            column->SetBoolProperty(CCompensatedParam::kCompParamOnKey, true, kNotify2);
            column->SetIntProperty(CCompensatedParam::kCompactMatrixIndexKey, i, kNotify2);
        }
    }
    m_needsUpdate = true;
}

void CCompensatedParamGroup::SetSpillMatrix(const CMatrix<double>& spill, const QList<qint32>& index)
{
    m_spill = spill;
    // A matrix copy leaves the auxiliary fields behind; they travel with the document.
    m_spill.SetFirstTag(spill.GetFirstTag());
    m_spill.SetSecondTag(spill.GetSecondTag());
    m_compactToFull = index;
    // An empty matrix is no compensation to bring up to date.  A whole one compensates the events
    // it came with: the passes report it on, as they report a matrix read from the file.
    m_restoredSpill = spill.GetRows() > 0 && index.size() == spill.GetRows();
    if (m_restoredSpill)
        m_needsUpdate = true;
}

void CCompensatedParamGroup::UpdateCompensation()
{
    CListModeEngine* engine = GetEngine();
    const bool fileOpen = engine && engine->GetDataSet();
    bool refined = false;
    const bool refinementOn = GetBoolProperty(kCompensationRefinementOnKey);
    const qint32 T = GetChildCount();
    const auto place = [&](const QList<qint32>& index, qint32 n) {
        if ((m_matrix.GetRows() == T || m_matrix.GetRows() == 0) && T > 0) {
            m_previous = m_matrix;
            SetIdentity(m_matrix, T);
            for (qint32 r = 0; r < n; ++r)
                for (qint32 c = 0; c < n; ++c) {
                    const qint32 row = index.value(r, -1);
                    const qint32 col = index.value(c, -1);
                    if (row >= 0 && row < T && col >= 0 && col < T)
                        m_matrix[row][col] = m_inverse[r][c];
                }
            SetBoolProperty(kCompOnKey, true, kNotify2);
        }
        m_identity = IsExactIdentity(m_matrix);
        if (!SameMatrix(m_matrix, m_previous) && GetBoolProperty(kCompOnKey))
            SetUpdateFlag(true);
        StoreStatus(tr("Comp On"));
        m_needsUpdate = false;
    };
    if (refinementOn && IndexListUnchanged()) {
        refined = true;
        const qint32 k = m_refinement.GetRows();
        if (k > 0 && zv::lm::InvertSpillMatrix(m_refinement, false, m_inverse)) {
            for (qint32 i = 0; i < m_reverseIndex.size() && i < T; ++i) {
                CDumbObject* column = GetChildAt(i);
                const qint32 p = m_reverseIndex.at(i);
                if (p < 0) {
                    column->SetBoolProperty(CCompensatedParam::kCompParamOnKey, false, kNotify2);
                    column->SetIntProperty(CCompensatedParam::kCompactMatrixIndexKey, -1, kNotify2);
                } else {
                    column->SetStringProperty(kUserNameKey, m_refinementNames.value(p), kNotify2);
                    column->SetBoolProperty(CCompensatedParam::kCompParamOnKey, true, kNotify2);
                    column->SetIntProperty(CCompensatedParam::kCompactMatrixIndexKey, p, kNotify2);
                }
            }
            m_compactToFull = m_refinementIndex;
            AddCompensationInformation(m_refinementNames);
            place(m_compactToFull, k);
            return;
        }
    } else if (refinementOn) {
        WarnRefinementIncompatible();
    }
    const bool noMatrix = m_spill.GetRows() <= 0 || zv::lm::IsIdentityAtPrecision(m_spill, 8);
    if (!noMatrix) {
        const qint32 n = m_spill.GetRows();
        if (!zv::lm::InvertSpillMatrix(m_spill, GetBoolProperty(kHardwareCompCompatabilityKey), m_inverse)) {
            SetBoolProperty(kCompOnKey, false, kNotify2);
            if (fileOpen)
                ShowInversionFailure();
            StoreStatus(tr("Comp Off"));
            m_needsUpdate = false;
            return;
        }
        AddCompensationInformation(m_spillNames);
        place(m_compactToFull, n);
        return;
    }
    SetBoolProperty(kCompOnKey, false, kNotify2);
    if (fileOpen && refined)
        ShowInversionFailure();
    StoreStatus(tr("Comp Off"));
    m_needsUpdate = false;
}

void CCompensatedParamGroup::ShowInversionFailure()
{
    CPromptService::TimedPopup(tr("The spill matrix could not be inverted.  Compensation will not be applied.  "), 5,
                               GetMainWindow());
}

void CCompensatedParamGroup::AddCompensationInformation(const QStringList& names)
{
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const qint32 n = m_inverse.GetRows();
    if (!information || n != names.size() || m_inverse.GetCols() != n)
        return;
    for (qint32 i = 0; i < n; ++i)
        for (qint32 j = 0; j < n; ++j)
            if (i != j)
                information->AddInformation(names.at(i) + QStringLiteral(" into ") + names.at(j), m_inverse[i][j],
                                            QStringLiteral("Compensation Information"), tr("XOver Coefficient"));
}

void CCompensatedParamGroup::StoreStatus(const QString& status)
{
    m_status = status;
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
        information->AddInformation(QStringLiteral("AutoComp"), status, QStringLiteral("General File Info"),
                                    tr("Status of the compensation and background subtraction system."));
}

void CCompensatedParamGroup::WarnRefinementIncompatible()
{
    CListModeEngine* engine = GetEngine();
    if (!engine || !engine->GetDataSet())
        return;
    ShowStatusText(QStringLiteral("Branvik compensation refinement incompatible with current loaded file."));
    CPromptService::TimedDialog(tr("Compensation Warning"),
                                tr("The opened file is not compatible with the BranvikCOMP matrix.  Make sure that the "
                                   "order, resolutions, PMT voltages, or amplifier gains did not change."),
                                10, GetMainWindow());
}

// --- Refinement ----------------------------------------------------------------------------------

bool CCompensatedParamGroup::SetRefinementMatrix(const QList<qint32>& columns, const QStringList& names,
                                                 const CMatrix<double>& entries)
{
    if (m_autoCompensated)
        return true;
    const qint32 T = GetChildCount();
    m_reverseIndex = QList<qint32>(T, -1);
    const qint32 k = qint32(columns.size());
    SetIdentity(m_refinement, k);
    m_refinementIndex = columns;
    m_refinementNames = names;
    for (qint32 i = 0; i < k; ++i) {
        const qint32 column = columns.at(i);
        if (column >= 0 && column < T)
            m_reverseIndex[column] = i;
        else
            LogMessage(QStringLiteral("CCompensatedParamGroup: refinement column %1 is no column of the group; "
                                      "left out")
                           .arg(column),
                       kLogBasic);
    }
    for (int e = 0; e < entries.GetRows(); ++e) {
        if (entries.GetCols() < 3)
            break;
        const qint32 a = qint32(entries[e][0]);
        const qint32 b = qint32(entries[e][1]);
        const qint32 row = a >= 0 && a < T ? m_reverseIndex.at(a) : -1;
        const qint32 col = b >= 0 && b < T ? m_reverseIndex.at(b) : -1;
        if (row < 0 || col < 0) {
            LogMessage(QStringLiteral("CCompensatedParamGroup: refinement entry (%1, %2) names no listed column; "
                                      "skipped")
                           .arg(a)
                           .arg(b),
                       kLogBasic);
            continue;
        }
        m_refinement[row][col] = entries[e][2];
    }
    SetBoolProperty(kCompensationRefinementOnKey, true, kNotify2);
    m_needsUpdate = true;
    if (CListModeEngine* engine = GetEngine())
        engine->SetUpdateFlags(true, 1);
    return true;
}

void CCompensatedParamGroup::ClearRefinement()
{
    CListModeEngine* engine = GetEngine();
    if (!engine)
        return;
    m_refinementIndex.clear();
    m_reverseIndex.clear();
    m_refinement.Free();
    m_refinementNames.clear();
    SetBoolProperty(kCompensationRefinementOnKey, false, kNotify2);
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        GetChildAt(i)->SetBoolProperty(CCompensatedParam::kCompParamOnKey, false, kNotify2);
        GetChildAt(i)->SetIntProperty(CCompensatedParam::kCompactMatrixIndexKey, -1, kNotify2);
    }
    engine->SetUpdateFlags(true, 0);
    m_identity = false;
    m_needsUpdate = true;
}

bool CCompensatedParamGroup::IndexListUnchanged() const
{
    return m_compactToFull.isEmpty() || m_compactToFull == m_refinementIndex;
}

void CCompensatedParamGroup::OnCalculatedParamChanged(qint32 index, bool added)
{
    const qint32 L = LinearCount();
    CSmartObject* calculated = CalculatedGroup();
    if (added) {
        const CDumbObject* source = calculated ? calculated->GetChildAt(index) : nullptr;
        auto* column = dynamic_cast<CCompensatedParam*>(CreateChild());
        if (source) {
            const double maximum = source->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
            column->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey,
                                      source->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey), kNotify2);
            column->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, maximum, kNotify2);
            column->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, maximum, kNotify2);
            column->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, -maximum, kNotify2);
            column->SetStringProperty(CGroupChild::kLookupNameKey,
                                      source->GetStringProperty(CGroupChild::kLookupNameKey), kNotify2);
            column->SetStringProperty(kNameKey, source->GetStringProperty(kNameKey), kNotify2);
        }
        AddChild(column);
    } else if (CDumbObject* column = GetChildAt(L + index)) {
        DeleteChild(column, false, false);
    }
    const qint32 T = GetChildCount();
    CListModeEngine* engine = GetEngine();
    zv::lm::SetRequestedColumns(engine ? engine->GetStore() : nullptr, zv::lm::kCompensated, T);
    m_ranges.resize(std::size_t(T));
    m_previous = m_matrix;
    const qint32 old = m_previous.GetRows();
    // An identity without a matrix stays one with a column more or less.
    if (T <= 0 || old == 0) {
        m_matrix.Free();
        return;
    }
    m_matrix.SetSize(T, T);
    if (added) {
        const qint32 common = std::min(old, T);
        for (qint32 r = 0; r < common; ++r)
            for (qint32 c = 0; c < common; ++c)
                m_matrix[r][c] = m_previous[r][c];
        m_matrix[T - 1][T - 1] = 1.0;
    } else {
        const qint32 removed = L + index;
        for (qint32 r = 0, rr = 0; r < old; ++r) {
            if (r == removed)
                continue;
            for (qint32 c = 0, cc = 0; c < old; ++c) {
                if (c == removed)
                    continue;
                if (rr < T && cc < T)
                    m_matrix[rr][cc] = m_previous[r][c];
                ++cc;
            }
            ++rr;
        }
    }
}

// --- Passes --------------------------------------------------------------------------------------

bool CCompensatedParamGroup::NeedsAnotherPass()
{
    return GetUpdateFlag();
}

void CCompensatedParamGroup::InitRanges()
{
    if (!GetUpdateFlag() || GetChildCount() == 0)
        return;
    if (m_ranges.size() != std::size_t(GetChildCount()))
        m_ranges.resize(std::size_t(GetChildCount()));
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        const CDumbObject* column = GetChildAt(i);
        zv::lm::ColumnRange& range = m_ranges[std::size_t(i)];
        range.maximum = column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
        range.minimum = column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
        range.low = range.maximum;
        range.high = range.minimum;
    }
}

void CCompensatedParamGroup::BeginPass()
{
    if (!m_autoCompensated && !m_restoredSpill && !GetBoolProperty(kCompensationRefinementOnKey))
        StoreStatus(tr("Comp Off"));
    if (m_needsUpdate)
        UpdateCompensation();
    InitRanges();
}

void CCompensatedParamGroup::ProcessPacket()
{
    if (!GetUpdateFlag())
        return;
    CListModeEngine* engine = GetEngine();
    CSmartListMode* store = engine ? engine->GetStore() : nullptr;
    const qint32 n = store ? store->GetUsedRows() : 0;
    if (n == 0) {
        SetUpdateFlag(false);
        return;
    }
    if (!store->LockBlocks())
        return;
    const qint32 L = LinearCount();
    const qint32 K = CalculatedCount();
    if (L + K != GetChildCount())
        SetupFromDataSet();
    CSmartObject* calculated = CalculatedGroup();
    for (qint32 k = 0; k < K && L + k < GetChildCount(); ++k) {
        CDumbObject* column = GetChildAt(L + k);
        const CDumbObject* source = calculated->GetChildAt(k);
        for (qint32 key : {CGroupChild::kLMDataMinLowRangeKey, CGroupChild::kLMDataMaxHighRangeKey})
            column->SetDoubleProperty(key, source->GetDoubleProperty(key), kNotify2);
        if (std::size_t(L + k) < m_ranges.size()) {
            m_ranges[std::size_t(L + k)].minimum = column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
            m_ranges[std::size_t(L + k)].maximum = column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
        }
    }
    const qint32 T = L + K;
    const zv::lm::FloatRows lin = zv::lm::StoreFloatRows(store, zv::lm::kLinParams);
    const zv::lm::FloatRows calc = zv::lm::StoreFloatRows(store, zv::lm::kLinCalculated);
    const zv::lm::FloatRows out = zv::lm::StoreFloatRows(store, zv::lm::kCompensated);
    const qint32 rows = std::min({n, lin.rows, out.rows});
    const bool fits = lin.base && out.base && lin.stride >= L && out.stride >= T && m_ranges.size() == std::size_t(T)
                      && T == GetChildCount();
    // Calculated values the packet does not hold yet count as 0 rather than leaving the packet
    // with the rows of an earlier file.
    const bool calculatedHeld = K > 0 && calc.base && calc.stride >= K && calc.rows >= rows;
    if (K > 0 && !calculatedHeld)
        LogMessage(QStringLiteral("CCompensatedParamGroup: the packet holds no calculated linear values; taken as 0"),
                   kLogComprehensive);
    if (fits && T > 0) {
        const bool normalise = GetBoolProperty(kNormOnKey) && m_factors.size() == L;
        const bool compensate = !m_identity && GetBoolProperty(kCompOnKey) && m_matrix.GetRows() == T;
        const zv::lm::SpillBlock block = compensate ? zv::lm::ExtractSpillBlock(m_matrix) : zv::lm::SpillBlock();
        // Each block of rows on one of the engine's workers, widening its own copy of the ranges;
        // the copies are added in block order.
        const qint32 blocks = zv::lm::EngineBlockCount(rows);
        m_blockRanges.resize(std::size_t(blocks) * std::size_t(T));
        const double* factors = normalise ? m_factors.constData() : nullptr;
        const float* calculatedRows = calculatedHeld ? calc.base : nullptr;
        zv::lm::RunEngineBlocks(rows, engine->WorkerCount(), [&](qint32 b, qint32 first, qint32 end) {
            zv::lm::ColumnRange* ranges = m_blockRanges.data() + qsizetype(b) * T;
            std::copy(m_ranges.cbegin(), m_ranges.cend(), ranges);
            zv::lm::CompensateRows(lin.base + qsizetype(first) * lin.stride, lin.stride, L,
                                   calculatedRows ? calculatedRows + qsizetype(first) * calc.stride : nullptr,
                                   calc.stride, K, out.base + qsizetype(first) * out.stride, out.stride, end - first,
                                   compensate ? &block : nullptr, factors, ranges);
        });
        for (qint32 b = 0; rows > 0 && b < blocks; ++b) {
            const zv::lm::ColumnRange* ranges = m_blockRanges.data() + qsizetype(b) * T;
            for (qint32 i = 0; i < T; ++i)
                zv::lm::WidenRange(ranges[i].low, ranges[i].high, m_ranges[std::size_t(i)].low,
                                   m_ranges[std::size_t(i)].high);
        }
    }
    SetUpdateFlag(false);
    store->UnlockData();
}

void CCompensatedParamGroup::EndPass()
{
    if (m_ranges.size() != std::size_t(GetChildCount()))
        return;
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CDumbObject* column = GetChildAt(i);
        column->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, m_ranges[std::size_t(i)].low, kNotify2);
        column->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, m_ranges[std::size_t(i)].high, kNotify2);
    }
}
