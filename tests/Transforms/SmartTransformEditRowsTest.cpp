#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "SmartSystem/CCommonInterface.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

// A transform that makes its editor rows only when they are needed behaves as one that has them
// from the start: the same stored values, the same announcements to its partners, and once the
// rows are made, the same rows in the same states.

namespace smart_transform_edit_rows {

using K = CSmartTransform;
constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kEdited = CPropertyManager::kNotifyEdited;

// Hears everything the transform tells its partners, in order.
class Partner : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        QString line = QString::number(id) + QLatin1Char('/') + QString::number(code);
        if (packet)
            for (const QString& name : {QStringLiteral("PropID"), QStringLiteral("PropChanged"),
                                        QStringLiteral("PropState"), QStringLiteral("PropVisible"),
                                        QStringLiteral("NotifyControl")})
                if (const QVariant* value = packet->GetArg(name))
                    line += QLatin1Char(' ') + name + QLatin1Char('=') + value->toString();
        heard.append(line);
        return false;
    }
    QStringList heard;
};

void Listen(Partner& partner, CSmartTransform& transform)
{
    for (const qint64 id : {CPropertyManager::PROPERTY_CHANGED, CPropertyManager::PROPERTY_STATE_CHANGED,
                            CPropertyManager::PROPERTY_VISIBILITY_CHANGED, K::kRefreshNotification})
        ASSERT_TRUE(partner.CIRegisterNotify(&transform, id));
}

QString RowText(const CEditPropertyItem* item)
{
    return QStringLiteral("%1 kind%2 lock%3 en%4 vis%5 mark%6 notify%7 saved%8 take%9 [%10]")
        .arg(item->propertyId)
        .arg(item->kind)
        .arg(item->lockState)
        .arg(item->enabled)
        .arg(item->visible)
        .arg(item->marked)
        .arg(item->notifyChanges)
        .arg(item->savedEnabledState)
        .arg(item->takesPartInSystemLock)
        .arg(item->headerText);
}

std::string Rows(const CSmartTransform& transform)
{
    QStringList rows;
    for (const CEditPropertyItem* item : transform.GetPropertyItems())
        rows.append(RowText(item));
    return rows.join(QLatin1Char('\n')).toStdString();
}

std::string StoredValues(const CSmartTransform& transform)
{
    QStringList values;
    for (const qint32 key : transform.GetStoredKeys()) {
        const QVariant& value = transform.GetPropertyValue(key);
        const QString text = value.typeId() == QMetaType::Double
                                 ? QString::number(std::bit_cast<quint64>(value.toDouble()), 16)
                                 : value.toString();
        values.append(QString::number(key) + QLatin1Char('=') + text);
    }
    return values.join(QLatin1Char('\n')).toStdString();
}

void Lock(CSmartTransform& t, bool locked)
{
    t.OnNotify(nullptr, locked ? SYSTEM_LOCKED : SYSTEM_UNLOCKED, CCommonInterface::kNotifyPlain, nullptr);
}

struct Case
{
    const char* what;
    std::function<void(CSmartTransform&)> run;
};

TEST(SmartTransformEditRows, RowsMadeOnDemandMatchRowsMadeAtTheStart)
{
    const Case cases[] = {
        {"nothing done", [](CSmartTransform&) {}},
        {"acquired and validated",
         [](CSmartTransform& t) {
             t.AcquireTransformation();
             t.ReleaseTransformation();
         }},
        {"type edited to HyperLog, B then set by hand",
         [](CSmartTransform& t) {
             t.SetIntProperty(K::kTransformTypeKey, CTransformation::HyperLog, kEdited);
             t.SetBoolProperty(K::kAutoBKey, true, kEdited);
             t.SetDoubleProperty(K::kTransformBCoefKey, 250, kEdited);
         }},
        {"type edited to Log, then Linear",
         [](CSmartTransform& t) {
             t.SetIntProperty(K::kTransformTypeKey, CTransformation::Log, kEdited);
             t.SetIntProperty(K::kTransformTypeKey, CTransformation::Linear, kEdited);
         }},
        {"minimum option, percent and decades edited",
         [](CSmartTransform& t) {
             t.SetIntProperty(K::kMinLinearOptionKey, K::kPercentOfArea, kEdited);
             t.SetIntProperty(K::kMinLinearOptionKey, K::kPercentOfMaxLinear, kEdited);
             t.SetDoubleProperty(K::kNegativePercentKey, 5, kEdited);
             t.SetBoolProperty(K::kCalculateNumDecadesKey, false, kEdited);
             t.SetDoubleProperty(K::kTransformDecadesKey, 5, kEdited);
         }},
        {"minimum set by the engine's area road",
         [](CSmartTransform& t) {
             t.SetIntProperty(K::kTransformTypeKey, CTransformation::HyperLog, kSilent);
             t.SetDoubleProperty(K::kMinLinearRangeKey, -500, CPropertyManager::kNotifyWhenKeyNotifies);
             t.SetDoubleProperty(K::kMaxLinearRangeKey, 262144, CPropertyManager::kNotifyLoaded);
         }},
        {"repaired after reading", [](CSmartTransform& t) {
             t.SetIntProperty(K::kTransformTypeKey, CTransformation::VLog, kSilent);
             t.RepairSettingsAfterRead();
         }},
        {"system locked, edited while locked, unlocked",
         [](CSmartTransform& t) {
             t.SetIntProperty(K::kTransformTypeKey, CTransformation::HyperLog, kEdited);
             Lock(t, true);
             t.SetIntProperty(K::kTransformTypeKey, CTransformation::Linear, kEdited);
             Lock(t, false);
         }},
        {"system locked only",
         [](CSmartTransform& t) {
             t.SetIntProperty(K::kMinLinearOptionKey, K::kUserDefinedMin, kEdited);
             Lock(t, true);
         }},
        {"reset to the Log defaults", [](CSmartTransform& t) { t.ResetToLogDefaults(); }},
        {"rows made again by an editor page, then edited",
         [](CSmartTransform& t) {
             t.SetIntProperty(K::kTransformTypeKey, CTransformation::HyperLog, kEdited);
             t.AddEditors();
             t.SetIntProperty(K::kMinLinearOptionKey, K::kPercentOfArea, kEdited);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSmartTransform atStart;
        CSmartTransform onDemand(K::EditRows::OnDemand);
        Partner heardAtStart;
        Partner heardOnDemand;
        Listen(heardAtStart, atStart);
        Listen(heardOnDemand, onDemand);
        c.run(atStart);
        c.run(onDemand);

        EXPECT_EQ(StoredValues(onDemand), StoredValues(atStart));
        EXPECT_EQ(heardOnDemand.heard.join(QLatin1Char('\n')).toStdString(),
                  heardAtStart.heard.join(QLatin1Char('\n')).toStdString());
        for (const CEditPropertyItem* item : atStart.GetPropertyItems()) {
            if (item->kind == CEditPropertyItem::PropertyRow) {
                EXPECT_EQ(onDemand.IsNotifying(item->propertyId), atStart.IsNotifying(item->propertyId))
                    << item->propertyId;
            }
        }

        // Making the rows tells nobody anything and changes no value.
        heardOnDemand.heard.clear();
        heardAtStart.heard.clear();
        const quint64 stamp = onDemand.GetValueStamp();
        onDemand.EnsureEditRows();
        atStart.EnsureEditRows();
        EXPECT_EQ(Rows(onDemand), Rows(atStart));
        EXPECT_EQ(onDemand.GetValueStamp(), stamp);
        EXPECT_TRUE(heardOnDemand.heard.isEmpty()) << heardOnDemand.heard.join(QLatin1Char('\n')).toStdString();

        // From then on the two go on alike.
        for (CSmartTransform* t : {&atStart, &onDemand}) {
            t->SetIntProperty(K::kTransformTypeKey, CTransformation::Log, kEdited);
            Lock(*t, true);
            Lock(*t, false);
        }
        EXPECT_EQ(Rows(onDemand), Rows(atStart));
        EXPECT_EQ(heardOnDemand.heard.join(QLatin1Char('\n')).toStdString(),
                  heardAtStart.heard.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(StoredValues(onDemand), StoredValues(atStart));
    }
}

// The rows an edit needs to reach the transform are there before the others.
TEST(SmartTransformEditRows, EditsDeriveSettingsBeforeTheRowsAreMade)
{
    CSmartTransform t(K::EditRows::OnDemand);
    ASSERT_LT(t.GetPropertyItems().size(), CSmartTransform().GetPropertyItems().size());
    t.SetDoubleProperty(K::kMaxLinearRangeKey, 200000, kSilent);
    t.SetIntProperty(K::kMinLinearOptionKey, K::kPercentOfArea, kSilent);
    t.SetDoubleProperty(K::kNegativePercentKey, 10, kSilent);
    t.SetIntProperty(K::kMinLinearOptionKey, K::kPercentOfMaxLinear, kEdited);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMinLinearRangeKey), -20000);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kLowLinearRangeKey), -20000);
}

}  // namespace smart_transform_edit_rows
