// The engine's status text and dialog, the re-linking of its parameter groups to a store, and the
// names offered for plot axes.

#include "ListModeEngine/CListModeEngine.h"

#include "SmartSystem/PositionedAction.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CCalculatedLinParam.h"
#include "ListModeEngine/CCompensatedParam.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CLinearParam.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CParameterSource.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CUtils.h"
#include "filesystem/CFCSDataSet.h"

#include <functional>

ZV_REGISTER_ACTION_AT(CListModeEngine, 5, "ShowListModeEngine", CRegisterAction::USER,
                      CListModeEngine::tr("Shows all the listmode engine's groups and their status."),
                      ZV_ACTION_HANDLER(CListModeEngine, DoShowListModeEngine));

namespace {

constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;
const QString kBreak = QStringLiteral("\r\n");

constexpr qint32 kColorEventOnKey = zv::KeyIdOf("ColorEventOn");

// Reals with six significant digits, integers in decimal, booleans as 0 or 1.
QString Real(double value)
{
    return QString::number(value, 'g', 6);
}

QString Value(const CPropertyManager* object, qint32 key)
{
    const QVariant& value = object->GetPropertyValue(key);
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return Real(value.toDouble());
    default: return value.toString();
    }
}

// One section: the header and the column lines, or the text of an absent group.
struct Section
{
    const char* group;
    const char* absent;
    std::function<QString(CSmartObject*)> header;
    std::function<QString(CSmartObject*, qint32)> line;
};

}  // namespace

QString CListModeEngine::StatusText()
{
    QString text = kBreak;
    if (CFCSDataSet* dataSet = GetDataSet())
        text += QStringLiteral("Data Set: %1").arg(dataSet->GetName());
    else
        text += QStringLiteral("No Data Set");
    text += kBreak;

    const auto count = [](CSmartObject* g) { return QString::number(g->GetChildCount()); };
    const auto number = [](qint32 i) { return QString::number(i + 1); };
    const auto name = [](CSmartObject* g, qint32 i) { return g->GetChildAt(i)->GetName(); };
    const auto child = [](CSmartObject* g, qint32 i) { return g->GetChildAt(i); };
    const auto simpleLine = [&](const QString& format) {
        return [=](CSmartObject* g, qint32 i) { return format.arg(number(i), name(g, i)); };
    };
    const auto simpleHeader = [&](const QString& format) {
        return [=](CSmartObject* g) { return format.arg(g->GetName(), count(g)); };
    };

    const Section sections[] = {
        {"LinearParamGroup", "Linear Param Group: Empty",
         simpleHeader(QStringLiteral("Linear Param Group: \tName: %1 \tNum Params: %2")),
         [&](CSmartObject* g, qint32 i) {
             const CDumbObject* c = child(g, i);
             return QStringLiteral("%1 \tName: %2\tMax High: %3 \tLog: %4 \tMean: %5 \tMedian: %6 \tLookup: %7")
                 .arg(number(i), c->GetName(), Value(c, CGroupChild::kLMDataMaxHighRangeKey),
                      Value(c, CLinearParam::kLogParameterKey), Value(c, CLinearParam::kLinearMeanKey),
                      Value(c, CLinearParam::kLinearMedianKey), c->GetStringProperty(CGroupChild::kLookupNameKey));
         }},
        {"CalculatedLinParamGroup", "Calculated Lin Param Group Empty",
         simpleHeader(QStringLiteral("Calculated Lin Param Group: \tName: %1 \tNum Params: %2")),
         [&](CSmartObject* g, qint32 i) {
             const CDumbObject* c = child(g, i);
             return QStringLiteral("%1 \tName: %2\tMax High: %3\tEquation: %4\tLookup: %5")
                 .arg(number(i), c->GetName(), Value(c, CGroupChild::kLMDataMaxHighRangeKey),
                      c->GetStringProperty(CCalculatedLinParam::kParameterEquationKey),
                      c->GetStringProperty(CGroupChild::kLookupNameKey));
         }},
        {"CompensatedParamGroup", "Compensated Param Group Empty",
         [&](CSmartObject* g) {
             return QStringLiteral("Compensated Param Group: \tName: %1 \tNum Params: %2 \tCompOn: %3 \tNormOn: %4 ")
                 .arg(g->GetName(), count(g), Value(g, CCompensatedParamGroup::kCompOnKey),
                      Value(g, CCompensatedParamGroup::kNormOnKey));
         },
         [&](CSmartObject* g, qint32 i) {
             const CDumbObject* c = child(g, i);
             const auto* group = dynamic_cast<CCompensatedParamGroup*>(g);
             const QList<double> factors = group ? group->GetNormalizationFactors() : QList<double>();
             const double factor = i < factors.size() ? factors.at(i) : 1.0;
             return QStringLiteral("%1\tName: %2\tMax High: %3\tCompOn: %4\tMatrix Index: %5\tLookup: %6\tFactor: %7")
                 .arg(number(i), c->GetName(), Value(c, CGroupChild::kLMDataMaxHighRangeKey),
                      Value(c, CCompensatedParam::kCompParamOnKey), Value(c, CCompensatedParam::kCompactMatrixIndexKey),
                      c->GetStringProperty(CGroupChild::kLookupNameKey), Real(factor));
         }},
        {"CalculatedParamGroup", "Calculated Param Group Empty",
         simpleHeader(QStringLiteral("Calculated Param Group: \tName: %1\tNum Params: %2")),
         simpleLine(QStringLiteral("%1 \tName: %2"))},
        {"TransformedParamGroup", "Transformed Param Group Empty",
         simpleHeader(QStringLiteral("Transformed Param Group: \tName: %1 \tNum Params: %2")),
         [&](CSmartObject* g, qint32 i) {
             CDumbObject* c = child(g, i);
             auto* column = dynamic_cast<CTransformedParam*>(c);
             QString maxLin = QStringLiteral("0"), minLin = QStringLiteral("0"), type = QStringLiteral("0");
             QString maxQuant = QStringLiteral("0");
             if (column) {
                 CSmartTransform& t = column->GetTransform();
                 maxLin = Value(&t, CSmartTransform::kMaxLinearRangeKey);
                 minLin = Value(&t, CSmartTransform::kMinLinearRangeKey);
                 type = Value(&t, CSmartTransform::kTransformTypeKey);
                 if (column->MedianHasBins())
                     maxQuant = Real(column->GetMedian().GetHighTailValue());
             }
             return QStringLiteral("%1 \tName: %2\tHigh Rng: %3\tLow Rng: %4\tMax Lin: %5\tMin Lin: %6\tTransform Type: "
                                   "%7 \tMean: %8 \tQuant Mean: %9 \tLookup: %10 \tMax Quant: %11")
                 .arg(number(i), c->GetName(), Value(c, CGroupChild::kLMDataHighRangeKey),
                      Value(c, CGroupChild::kLMDataLowRangeKey), maxLin, minLin, type,
                      Value(c, CTransformedParam::kTransformParamMeanKey),
                      Value(c, CTransformedParam::kLinearParamMeanKey), c->GetStringProperty(CGroupChild::kLookupNameKey),
                      maxQuant);
         }},
        {"RegionStateGroup", "Region State Group Empty",
         simpleHeader(QStringLiteral("Region State Group: \tName: %1\tNum Params: %2")),
         simpleLine(QStringLiteral("%1 \tName: %2"))},
        {"GateStateGroup", "Gate State Group Empty",
         simpleHeader(QStringLiteral("Gate State Group: \tName: %1\tNum Params: %2")),
         simpleLine(QStringLiteral("%1\tName: %2"))},
        {"ClusterStateGroup", "Cluster State Group Empty",
         simpleHeader(QStringLiteral("Cluster State Group: Name: %1\tNum Params: %2")),
         simpleLine(QStringLiteral("%1\tName: %2"))},
        {"ClusterIDGroup", "Cluster ID Group Empty",
         [&](CSmartObject* g) {
             return QStringLiteral("Cluster ID Group: \tName: %1\tNum Params: %2\tCE On: %3")
                 .arg(g->GetName(), count(g), Value(g, kColorEventOnKey));
         },
         simpleLine(QStringLiteral("%1\tName: %2"))},
        {"AllHistogramsData", "All Histograms Data Group Empty",
         simpleHeader(QStringLiteral("All Histograms Data Group: \tName: %1 \tNum Params: %2")),
         simpleLine(QStringLiteral("%1 \tName: %2"))},
        {"AllResultsData", "All Results Data Group Empty",
         simpleHeader(QStringLiteral("All Results Data Group: \tName: %1 \tNum Params: %2")),
         simpleLine(QStringLiteral("%1 \tName: %2"))},
    };
    for (const Section& section : sections) {
        CSmartObject* group = AsTree(GetChild(QString::fromLatin1(section.group)));
        if (!group) {
            text += QString::fromLatin1(section.absent) + kBreak;
            continue;
        }
        text += section.header(group) + kBreak;
        for (qint32 i = 0; i < group->GetChildCount(); ++i)
            text += QLatin1Char('\t') + section.line(group, i) + kBreak;
        text += kBreak;
    }
    return text;
}

void CListModeEngine::DumpStatus()
{
    CWidgetServices::ShowText({.parent = CUtils::GetMainWindow(),
                               .objectName = QStringLiteral("ListModeEngineStatus"),
                               .textName = QStringLiteral("StatusText"),
                               .title = QStringLiteral(" Listmode Engine Groups and Their Status"),
                               .text = StatusText(),
                               .size = QSize(900, 600)});
}

void CListModeEngine::DoShowListModeEngine(CDataTransfer* packet)
{
    Q_UNUSED(packet);
    DumpStatus();
}

// --- Re-linking ----------------------------------------------------------------------------------

void CListModeEngine::UpdateParameterLinks(CSmartListMode* store)
{
    if (!store)
        store = GetStore();
    if (!store)
        return;
    // The columns the store's groups list: their blocks need not be built for it (an open
    // builds them once, after the engine has added its own columns).
    const auto columns = [store](const QString& group) {
        const CRCGroup* g = zv::lm::StoreGroup(store, group);
        return g ? g->GetChildCount() : 0;
    };
    // The columns of a group made afresh, as many as the store group has.
    const auto remake = [](CLMGroup* group, qint32 count) {
        if (!group)
            return;
        group->RemoveChildren(false);
        for (qint32 i = 0; i < count; ++i) {
            CDumbObject* column = group->CreateChild();
            if (!column)
                break;
            column->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kNotify2);
            group->AddChild(column);
        }
        group->SetUpdateFlag(false);
    };
    CLinearParamGroup* linear = GetLinearParamGroup();
    remake(linear, columns(zv::lm::kLinParams));
    remake(GetCalculatedLinParamGroup(), columns(zv::lm::kLinCalculated));
    remake(GetCompensatedParamGroup(), columns(zv::lm::kCompensated));

    const qint32 transformedCount = columns(zv::lm::kTransformed);
    if (CTransformedParamGroup* transformed = GetTransformedParamGroup()) {
        transformed->RemoveChildren(false);
        CParameterSource* database = GetParameterSource();
        for (qint32 i = 0; i < transformedCount; ++i) {
            auto* column = dynamic_cast<CTransformedParam*>(transformed->CreateChild());
            if (!column)
                break;
            QString name = zv::lm::StoreColumnName(store, zv::lm::kTransformed, i);
            column->SetStringProperty(CGroupChild::kLookupNameKey, name, kNotify2);
            CSmartObject* entry = nullptr;
            if (database) {
                entry = database->FindMeasurement(name);
                if (!entry)
                    entry = database->FindMeasurementObject(name);
                if (!entry)
                    entry = database->FindOrCreateMeasurement(name, name);
            }
            if (entry) {
                if (CSmartTransform* transform = database->MeasurementTransform(entry))
                    column->GetTransform().CopyFrom(transform);
                const QString lookup = entry->GetStringProperty(CParameterSource::kLookupParamNameKey);
                if (!lookup.isEmpty() && lookup != name) {
                    name = lookup;
                    zv::lm::RenameStoreColumn(store, zv::lm::kTransformed, i, name);
                    column->SetStringProperty(CGroupChild::kLookupNameKey, name, kNotify2);
                }
            }
            column->SetStringProperty(kNameKey, name, kRename);
            column->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kNotify2);
            transformed->AddChild(column);
            if (linear && i < linear->GetChildCount()) {
                CDumbObject* source = linear->GetChildAt(i);
                linear->RenameChild(source, column->GetName());
                source->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey,
                                          column->GetTransform().GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey),
                                          kNotify2);
                source->SetStringProperty(CGroupChild::kLookupNameKey,
                                          column->GetStringProperty(CGroupChild::kLookupNameKey), kNotify2);
            }
            if (linear)
                linear->SetBoolProperty(CLinearParamGroup::kSomeParameterHasChangedKey, true, kNotify2);
        }
        transformed->SetUpdateFlag(false);
    }

    if (CLMGroup* calculated = GetCalculatedParamGroup()) {
        calculated->RemoveChildren(false);
        const qint32 compensatedCount = columns(zv::lm::kCompensated);
        for (qint32 j = compensatedCount; j < transformedCount; ++j) {
            CDumbObject* column = calculated->CreateChild();
            if (!column)
                break;
            column->SetStringProperty(kNameKey, zv::lm::StoreColumnName(store, zv::lm::kTransformed, j), kRename);
            column->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kNotify2);
            calculated->AddChild(column);
        }
        calculated->SetUpdateFlag(false);
    }
    if (CLMGroup* clusterStates = GetClusterStateGroup())
        clusterStates->SetUpdateFlag(false);
}

QStringList CListModeEngine::GetGroupNames() const
{
    QStringList names;
    for (const CSmartObject* group : {static_cast<const CSmartObject*>(GetLinearParamGroup()),
                                      static_cast<const CSmartObject*>(GetCalculatedLinParamGroup()),
                                      static_cast<const CSmartObject*>(GetCalculatedParamGroup())})
        if (group)
            for (const CDumbObject* child : group->GetChildren())
                names.append(child->GetName());
    return names;
}
