// Property values, change notification, copies and the system lock.
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr qint32 kValuesPlainKey = zv::KeyIdOf("PropValTestPlain");
constexpr qint32 kValuesNotifyingKey = zv::KeyIdOf("PropValTestNotifying");
constexpr qint32 kValuesItemNotifyingKey = zv::KeyIdOf("PropValTestItemNotifying");
constexpr qint32 kValuesTextKey = zv::KeyIdOf("PropValTestText");
constexpr qint32 kValuesMarkedKey = zv::KeyIdOf("PropValTestSystemMarked");
constexpr qint32 kValuesAnyKey = zv::KeyIdOf("PropValTestAny");
constexpr qint32 kValuesNotifyingDefaultKey = zv::KeyIdOf("PropValTestNotifyingDefault");
constexpr qint32 kValuesUnregisteredKey = zv::KeyIdOf("PropValTestUnregistered");

ZV_REGISTER_PROPERTY_KEY(kValuesPlainKey, "PropValTestPlain", PropertyType::Integer, 7);
ZV_REGISTER_PROPERTY_KEY(kValuesNotifyingKey, "PropValTestNotifying", PropertyType::Integer, 7);
ZV_REGISTER_PROPERTY_KEY(kValuesItemNotifyingKey, "PropValTestItemNotifying", PropertyType::Integer, 7);
ZV_REGISTER_PROPERTY_KEY(kValuesTextKey, "PropValTestText", PropertyType::Text, QStringLiteral("none"));
ZV_REGISTER_PROPERTY_KEY(kValuesMarkedKey, "PropValTestSystemMarked", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kValuesAnyKey, "PropValTestAny", PropertyType::AnyValue, QString());
ZV_REGISTER_PROPERTY_KEY(kValuesNotifyingDefaultKey, "PropValTestNotifyingDefault", PropertyType::Integer, 3);

class PropertyValues : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CPropertyManager::FindPropertyDescriptor(kValuesNotifyingKey)->notifyChanges = true;
        CPropertyManager::FindPropertyDescriptor(kValuesNotifyingDefaultKey)->notifyChanges = true;
        CPropertyManager::FindPropertyDescriptor(kValuesMarkedKey)->systemMark = true;
    }
};

// --- The notification table -----------------------------------------------------------------------

enum class Before { Absent, Equal, Different };

struct NotifyCase
{
    quint32 type;
    qint32 key;  // plain, notifying through its descriptor, or notifying through the object's item
    Before before;
};

TEST_F(PropertyValues, NotificationTable)
{
    std::vector<NotifyCase> cases;
    for (quint32 type = 0; type <= 6; ++type)
        for (const qint32 key : {kValuesPlainKey, kValuesNotifyingKey, kValuesItemNotifyingKey})
            for (const Before before : {Before::Absent, Before::Equal, Before::Different})
                cases.push_back({type, key, before});

    for (const NotifyCase& c : cases) {
        const bool notifies = c.key != kValuesPlainKey;
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", key notifies " << notifies << " ("
                                        << (c.key == kValuesItemNotifyingKey ? "item" : "descriptor") << "), before "
                                        << int(c.before));
        RecordingStore object(QStringLiteral("Object"));
        RecordingStore partner(QStringLiteral("Partner"));
        ASSERT_TRUE(partner.CIRegisterNotify(&object, CPropertyManager::PROPERTY_CHANGED));
        if (c.key == kValuesItemNotifyingKey)
            object.AddProperty(c.key, 1, 0)->notifyChanges = true;
        if (c.before == Before::Equal)
            object.SetIntProperty(c.key, 42, CPropertyManager::kSilent);
        else if (c.before == Before::Different)
            object.SetIntProperty(c.key, 41, CPropertyManager::kSilent);
        object.SetModified(false);

        object.SetIntProperty(c.key, 42, c.type);

        // What the set operation makes of the type: 2, 4 and 5 are silent unless the key notifies;
        // 2 then announces as 0.
        quint32 effective = c.type;
        if (c.type == 2 || c.type == 4 || c.type == 5)
            effective = !notifies ? 1 : (c.type == 2 ? 0 : c.type);
        const bool announced = effective == 0 || effective == 3 || effective == 4 || effective == 5;
        const bool changed = c.before != Before::Equal;

        EXPECT_TRUE(object.HasProperty(c.key));
        EXPECT_EQ(object.GetIntProperty(c.key), 42);
        EXPECT_EQ(object.IsModified(), changed);

        ASSERT_EQ(partner.changes.size(), announced ? 1 : 0);
        ASSERT_EQ(object.changes.size(), announced && effective != 3 ? 1 : 0);
        QList<RecordedChange> seen = partner.changes + object.changes;
        for (const RecordedChange& change : seen) {
            EXPECT_EQ(change.propId, c.key);
            EXPECT_EQ(change.changed, changed);
            EXPECT_EQ(change.notifyControl, qint32(effective));
            EXPECT_EQ(change.value, QVariant(42));
            EXPECT_EQ(change.objectName, QStringLiteral("Object")) << "partners tell objects apart by name";
        }
    }
}

TEST_F(PropertyValues, PartnersAreToldBeforeTheObjectItself)
{
    class OrderStore : public RecordingStore
    {
    public:
        explicit OrderStore(QStringList* log, const QString& name) : RecordingStore(name), m_log(log) {}
        void OnPropertyChanged(CDataTransfer* packet) override
        {
            m_log->append(GetName() + QLatin1Char(':') + packet->GetArg(QStringLiteral("PropObjectName"))->toString());
        }

    private:
        QStringList* m_log;
    };
    QStringList log;
    OrderStore object(&log, QStringLiteral("A"));
    OrderStore late(&log, QStringLiteral("Late"));
    OrderStore early(&log, QStringLiteral("Early"));
    late.CIRegisterNotify(&object, CPropertyManager::PROPERTY_CHANGED, -1, 20);
    early.CIRegisterNotify(&object, CPropertyManager::PROPERTY_CHANGED, -1, 5);
    object.SetIntProperty(kValuesPlainKey, 1, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(log, QStringList({QStringLiteral("Early:A"), QStringLiteral("Late:A"), QStringLiteral("A:A")}));
}

// --- Reading --------------------------------------------------------------------------------------

TEST_F(PropertyValues, ValueInUseFallsBackToItemThenRegisteredDefault)
{
    CPropertyManager object;
    EXPECT_EQ(object.GetPropertyValue(kValuesPlainKey), QVariant(7));
    EXPECT_FALSE(object.HasProperty(kValuesPlainKey));

    CEditPropertyItem* older = object.AddProperty(kValuesPlainKey, 1, 0);
    older->value = 9;
    EXPECT_EQ(object.GetIntProperty(kValuesPlainKey), 9) << "the item's own default";
    CEditPropertyItem* newer = object.AddProperty(kValuesPlainKey, 1, 0);
    EXPECT_EQ(object.GetIntProperty(kValuesPlainKey), 7) << "only the newest item counts, and it has no own default";
    newer->value = 11;
    EXPECT_EQ(object.GetIntProperty(kValuesPlainKey), 11);

    object.SetIntProperty(kValuesPlainKey, 5, CPropertyManager::kSilent);
    EXPECT_EQ(object.GetIntProperty(kValuesPlainKey), 5);
    EXPECT_TRUE(object.HasProperty(kValuesPlainKey));
    EXPECT_TRUE(object.IsModified());

    EXPECT_TRUE(object.RemoveProperty(kValuesPlainKey));
    EXPECT_FALSE(object.RemoveProperty(kValuesPlainKey));
    EXPECT_EQ(object.GetIntProperty(kValuesPlainKey), 11);

    EXPECT_FALSE(object.GetPropertyValue(kValuesUnregisteredKey).isValid());
    object.SetStringProperty(kValuesUnregisteredKey, QStringLiteral("kept"), CPropertyManager::kSilent);
    EXPECT_EQ(object.GetStringProperty(kValuesUnregisteredKey), QStringLiteral("kept")) << "unregistered keys still store";
    EXPECT_EQ(object.GetPropertyValueByName(QStringLiteral("PropValTestUnregistered")), QVariant(QStringLiteral("kept")));
}

TEST_F(PropertyValues, VariantsKeepTheirTypeAndGettersConvert)
{
    CPropertyManager object;
    object.SetVariantProperty(kValuesPlainKey, QStringLiteral("12"), CPropertyManager::kSilent);
    EXPECT_EQ(object.GetIntProperty(kValuesPlainKey), 12);
    EXPECT_EQ(object.GetVariantProperty(kValuesPlainKey).typeId(), QMetaType::QString);
    EXPECT_EQ(object.GetDoubleProperty(kValuesPlainKey), 12.0);

    object.SetVariantProperty(kValuesPlainKey, QStringLiteral("not a number"), CPropertyManager::kSilent);
    EXPECT_EQ(object.GetIntProperty(kValuesPlainKey), 0) << "an unconvertible value reads as the type's default";
    EXPECT_EQ(object.GetRectProperty(kValuesPlainKey), QRect());

    object.SetULongLongProperty(kValuesPlainKey, quint64(0xFFFFFFFF00000001ull), CPropertyManager::kSilent);
    EXPECT_EQ(object.GetULongLongProperty(kValuesPlainKey), quint64(0xFFFFFFFF00000001ull));
    object.SetUIntProperty(kValuesPlainKey, 0x80FF0000u, CPropertyManager::kSilent);
    EXPECT_EQ(object.GetUIntProperty(kValuesPlainKey), 0x80FF0000u);
}

TEST_F(PropertyValues, GetPropertyValueRequestClimbsTheOwners)
{
    CPropertyManager grandParent;
    CPropertyManager parent;
    CPropertyManager child;
    grandParent.SetOwner(&parent);
    parent.SetOwner(&child);
    grandParent.SetIntProperty(kValuesPlainKey, 30, CPropertyManager::kSilent);
    parent.SetIntProperty(kValuesTextKey, 20, CPropertyManager::kSilent);

    const auto ask = [&](const char* name, QVariant* answer) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("PropName"), QString::fromLatin1(name));
        const bool answered = child.SendRequest(CPropertyManager::GET_PROPERTY_VALUE, &packet);
        if (const QVariant* value = packet.GetArg(QStringLiteral("Value")))
            *answer = *value;
        return answered;
    };
    QVariant answer;
    EXPECT_TRUE(ask("PropValTestPlain", &answer));
    EXPECT_EQ(answer, QVariant(30));
    EXPECT_TRUE(ask("PropValTestText", &answer));
    EXPECT_EQ(answer, QVariant(20)) << "the nearest owner that stores the key answers";

    child.SetIntProperty(kValuesPlainKey, 10, CPropertyManager::kSilent);
    EXPECT_TRUE(ask("PropValTestPlain", &answer));
    EXPECT_EQ(answer, QVariant(10));

    answer = QVariant();
    EXPECT_FALSE(ask("PropValTestNotifying", &answer)) << "registered defaults do not answer";
    EXPECT_FALSE(answer.isValid());
}

// --- Copies ---------------------------------------------------------------------------------------

TEST_F(PropertyValues, CopyPropertiesFromConvertsAndSkipsSystemMarkedKeys)
{
    RecordingStore source(QStringLiteral("Source"));
    RecordingStore target(QStringLiteral("Target"));
    source.SetVariantProperty(kValuesPlainKey, QStringLiteral("15"), CPropertyManager::kSilent);
    source.SetVariantProperty(kValuesAnyKey, 2.5, CPropertyManager::kSilent);
    source.SetIntProperty(kValuesMarkedKey, 99, CPropertyManager::kSilent);
    source.SetIntProperty(kValuesUnregisteredKey, 1, CPropertyManager::kSilent);
    source.SetIntProperty(kValuesNotifyingKey, 8, CPropertyManager::kSilent);
    target.SetIntProperty(kValuesMarkedKey, 5, CPropertyManager::kSilent);
    target.SetStringProperty(kValuesTextKey, QStringLiteral("own"), CPropertyManager::kSilent);

    target.CopyPropertiesFrom(&source);

    EXPECT_EQ(target.GetVariantProperty(kValuesPlainKey), QVariant(15)) << "converted to the registered type";
    EXPECT_EQ(target.GetVariantProperty(kValuesAnyKey), QVariant(2.5)) << "code 16 keeps the value's own type";
    EXPECT_EQ(target.GetIntProperty(kValuesMarkedKey), 5) << "system-marked keys are not copied";
    EXPECT_FALSE(target.HasProperty(kValuesUnregisteredKey));
    EXPECT_EQ(target.GetStringProperty(kValuesTextKey), QStringLiteral("own")) << "values the source lacks stay";
    ASSERT_EQ(target.changes.size(), 1) << "only the notifying key announces, with type 4";
    EXPECT_EQ(target.changes[0].propId, kValuesNotifyingKey);
    EXPECT_EQ(target.changes[0].notifyControl, 4);
    EXPECT_EQ(source.GetVariantProperty(kValuesPlainKey), QVariant(QStringLiteral("15"))) << "the source is unchanged";
}

TEST_F(PropertyValues, RestorePropertiesFromPutsBackAndRemoves)
{
    RecordingStore saved;
    saved.SetIntProperty(kValuesNotifyingKey, 1, CPropertyManager::kSilent);
    saved.SetIntProperty(kValuesPlainKey, 2, CPropertyManager::kSilent);

    RecordingStore object;
    object.SetIntProperty(kValuesNotifyingKey, 10, CPropertyManager::kSilent);   // differs: restored, announced
    object.SetIntProperty(kValuesPlainKey, 2, CPropertyManager::kSilent);        // equal: nothing
    object.SetIntProperty(kValuesNotifyingDefaultKey, 3, CPropertyManager::kSilent);  // lacking, equal to default
    object.SetIntProperty(kValuesItemNotifyingKey, 4, CPropertyManager::kSilent);     // lacking, plain key
    object.SetIntProperty(kValuesMarkedKey, 5, CPropertyManager::kSilent);       // system-marked: stays
    object.SetModified(false);
    saved.SetIntProperty(kValuesTextKey, 6, CPropertyManager::kSilent);         // only the copy has it

    object.RestorePropertiesFrom(&saved);

    EXPECT_EQ(object.GetIntProperty(kValuesNotifyingKey), 1);
    EXPECT_EQ(object.GetIntProperty(kValuesPlainKey), 2);
    EXPECT_FALSE(object.HasProperty(kValuesNotifyingDefaultKey));
    EXPECT_FALSE(object.HasProperty(kValuesItemNotifyingKey));
    EXPECT_EQ(object.GetIntProperty(kValuesMarkedKey), 5);
    EXPECT_FALSE(object.HasProperty(kValuesTextKey)) << "values only the copy holds are not added";
    EXPECT_FALSE(object.IsModified());

    // Keys are visited in ascending identifier order; look the announcements up by key.
    ASSERT_EQ(object.changes.size(), 2);
    QHash<qint32, RecordedChange> byKey;
    for (const RecordedChange& change : std::as_const(object.changes))
        byKey.insert(change.propId, change);
    ASSERT_TRUE(byKey.contains(kValuesNotifyingKey));
    EXPECT_TRUE(byKey[kValuesNotifyingKey].changed);
    EXPECT_EQ(byKey[kValuesNotifyingKey].notifyControl, 0);
    ASSERT_TRUE(byKey.contains(kValuesNotifyingDefaultKey));
    EXPECT_FALSE(byKey[kValuesNotifyingDefaultKey].changed) << "the removed value equalled the default";
    EXPECT_EQ(byKey[kValuesNotifyingDefaultKey].notifyControl, 4);

    object.SetIntProperty(kValuesNotifyingDefaultKey, 30, CPropertyManager::kSilent);
    object.changes.clear();
    object.RestorePropertiesFrom(&saved);
    ASSERT_EQ(object.changes.size(), 1);
    EXPECT_TRUE(object.changes[0].changed) << "the default differs from the removed value";
}

TEST_F(PropertyValues, StoreEffectiveValuesAndResetItems)
{
    CPropertyManager object;
    object.AddProperty(kValuesPlainKey, 1, 0)->value = 100;
    object.AddProperty(kValuesTextKey, 1, 1);  // action items take part
    object.AddNamedProperty(QStringLiteral("Heading"), QColor(), QColor());
    object.AddProperty(kValuesNotifyingKey, 1, 0);
    object.SetIntProperty(kValuesNotifyingKey, 55, CPropertyManager::kSilent);

    object.StoreEffectiveValues();
    EXPECT_EQ(object.FindStoredValue(kValuesPlainKey) ? *object.FindStoredValue(kValuesPlainKey) : QVariant(), QVariant(100));
    EXPECT_EQ(object.FindStoredValue(kValuesTextKey) ? *object.FindStoredValue(kValuesTextKey) : QVariant(),
              QVariant(QStringLiteral("none")));
    EXPECT_EQ(object.GetIntProperty(kValuesNotifyingKey), 55) << "stored values stay";
    EXPECT_EQ(object.GetStoredKeys().size(), 3) << "the heading row stores nothing";

    object.ResetItemsToRegisteredDefaults();
    EXPECT_EQ(object.GetVariantProperty(kValuesPlainKey), QVariant(7)) << "the registered, not the item's, default";
    EXPECT_EQ(object.GetVariantProperty(kValuesNotifyingKey), QVariant(7));
    EXPECT_EQ(object.GetStringProperty(kValuesTextKey), QStringLiteral("none")) << "action items are not reset";
}

TEST_F(PropertyValues, CopyMarkedPropertiesTo)
{
    CPropertyManager source;
    source.SetIntProperty(kValuesPlainKey, 1, CPropertyManager::kSilent);
    source.SetIntProperty(kValuesTextKey, 2, CPropertyManager::kSilent);
    source.AddProperty(kValuesPlainKey, 1, 0)->marked = true;
    source.AddProperty(kValuesTextKey, 1, 0)->marked = true;
    source.AddProperty(kValuesNotifyingKey, 1, 0);  // not marked

    EXPECT_FALSE(source.CopyMarkedPropertiesTo(nullptr));
    CPropertyManager noItems;
    EXPECT_FALSE(source.CopyMarkedPropertiesTo(&noItems));
    EXPECT_FALSE(noItems.HasProperty(kValuesPlainKey));

    CPropertyManager target;
    target.AddProperty(kValuesPlainKey, 0, 0);  // read-only row: nothing copied, still counts
    target.AddProperty(kValuesTextKey, 1, 0);
    target.AddProperty(kValuesNotifyingKey, 1, 0);
    EXPECT_TRUE(source.CopyMarkedPropertiesTo(&target));
    EXPECT_FALSE(target.HasProperty(kValuesPlainKey));
    EXPECT_EQ(target.GetIntProperty(kValuesTextKey), 2);
    EXPECT_FALSE(target.HasProperty(kValuesNotifyingKey));
}

TEST_F(PropertyValues, RemovePropertyAnnounced)
{
    RecordingStore object;
    EXPECT_FALSE(object.RemovePropertyAnnounced(kValuesNotifyingKey));
    object.SetIntProperty(kValuesNotifyingKey, 9, CPropertyManager::kSilent);
    object.SetIntProperty(kValuesPlainKey, 9, CPropertyManager::kSilent);
    EXPECT_TRUE(object.RemovePropertyAnnounced(kValuesNotifyingKey));
    EXPECT_TRUE(object.RemovePropertyAnnounced(kValuesPlainKey));
    ASSERT_EQ(object.changes.size(), 1) << "only a notifying key announces its removal";
    EXPECT_TRUE(object.changes[0].changed);
    EXPECT_EQ(object.changes[0].value, QVariant(7)) << "the value now in use";
}

// Every road that changes a stored value draws a new stamp, announced or not; a road that leaves
// the values as they were keeps it; no two objects share a stamp.
TEST_F(PropertyValues, TheValueStampChangesWithEveryChangeOfAStoredValue)
{
    CPropertyManager object;
    CPropertyManager other;
    EXPECT_NE(object.GetValueStamp(), other.GetValueStamp());

    struct Step
    {
        const char* what;
        std::function<void()> apply;
        bool changes;
    };
    const std::vector<Step> steps = {
        {"a new key, silently", [&] { object.SetIntProperty(kValuesPlainKey, 1, CPropertyManager::kSilent); }, true},
        {"the same value again", [&] { object.SetIntProperty(kValuesPlainKey, 1, CPropertyManager::kNotifyAlways); }, false},
        {"another value, silently", [&] { object.SetIntProperty(kValuesPlainKey, 2, CPropertyManager::kSilent); }, true},
        {"another value, announced", [&] { object.SetIntProperty(kValuesNotifyingKey, 5, CPropertyManager::kNotifyAlways); }, true},
        {"stored as read", [&] { object.StorePropertyValue(kValuesTextKey, QStringLiteral("x")); }, true},
        {"an equal number of another type, stored", [&] { object.StorePropertyValue(kValuesPlainKey, QVariant(2.0)); }, true},
        {"removed", [&] { object.RemoveProperty(kValuesPlainKey); }, true},
        {"removing what is absent", [&] { object.RemoveProperty(kValuesPlainKey); }, false},
        {"removed with announcement", [&] { object.RemovePropertyAnnounced(kValuesNotifyingKey); }, true},
        {"copied from another", [&] {
             other.SetIntProperty(kValuesPlainKey, 4, CPropertyManager::kSilent);
             object.CopyPropertiesFrom(&other);
         }, true},
    };
    for (const Step& step : steps) {
        const quint64 before = object.GetValueStamp();
        step.apply();
        if (step.changes)
            EXPECT_NE(object.GetValueStamp(), before) << step.what;
        else
            EXPECT_EQ(object.GetValueStamp(), before) << step.what;
        EXPECT_NE(object.GetValueStamp(), other.GetValueStamp()) << step.what;
    }
}

// --- Item state notifications and the system lock ------------------------------------------------

TEST_F(PropertyValues, SystemLockDisablesAndUnlockRestores)
{
    CPropertyManager root;
    RecordingStore object;
    RecordingStore watcher;
    root.SetOwner(&object);
    watcher.CIRegisterNotify(&object, CPropertyManager::PROPERTY_STATE_CHANGED);

    CEditPropertyItem* enabled = object.AddProperty(kValuesPlainKey, 1, 0);
    CEditPropertyItem* disabled = object.AddProperty(kValuesTextKey, 1, 0);
    object.NotifyPropertyState(kValuesTextKey, false);
    CEditPropertyItem* exempt = object.AddProperty(kValuesNotifyingKey, 1, 0);
    exempt->takesPartInSystemLock = false;
    CEditPropertyItem* action = object.AddProperty(kValuesAnyKey, 2, 1);
    ASSERT_EQ(watcher.states.size(), 1);
    watcher.states.clear();

    root.Notify(SYSTEM_LOCKED, CCommonInterface::kNotifyBroadcast, nullptr);
    EXPECT_FALSE(enabled->enabled);
    EXPECT_FALSE(disabled->enabled);
    EXPECT_TRUE(exempt->enabled);
    EXPECT_TRUE(action->enabled);
    EXPECT_EQ(enabled->savedEnabledState, 1);
    EXPECT_EQ(disabled->savedEnabledState, 0);
    EXPECT_EQ(exempt->savedEnabledState, CEditPropertyItem::kNoSavedState);
    EXPECT_EQ(watcher.states, (QList<QPair<qint32, bool>>{{kValuesPlainKey, false}, {kValuesTextKey, false}}));

    CEditPropertyItem* addedWhileLocked = object.AddProperty(kValuesMarkedKey, 1, 0);
    addedWhileLocked->enabled = false;
    watcher.states.clear();
    root.Notify(SYSTEM_UNLOCKED, CCommonInterface::kNotifyBroadcast, nullptr);
    EXPECT_TRUE(enabled->enabled);
    EXPECT_FALSE(disabled->enabled);
    EXPECT_FALSE(addedWhileLocked->enabled) << "nothing was saved for it";
    EXPECT_EQ(enabled->savedEnabledState, 1) << "the saved state is kept";
    EXPECT_EQ(watcher.states, (QList<QPair<qint32, bool>>{{kValuesPlainKey, true}, {kValuesTextKey, false}}));
}

TEST_F(PropertyValues, VisibilityNotification)
{
    RecordingStore object;
    RecordingStore watcher;
    watcher.CIRegisterNotify(&object, CPropertyManager::PROPERTY_VISIBILITY_CHANGED);
    CEditPropertyItem* item = object.AddProperty(kValuesPlainKey, 1, 0);
    object.NotifyPropertyVisible(kValuesPlainKey, false);
    EXPECT_FALSE(item->visible);
    object.NotifyPropertyVisible(kValuesTextKey, true);  // no item: only the notification
    EXPECT_EQ(watcher.states, (QList<QPair<qint32, bool>>{{kValuesPlainKey, false}, {kValuesTextKey, true}}));
}

}  // namespace
