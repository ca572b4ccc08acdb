#include "SmartSystem/CCommonInterface.h"
#include "SmartSystem/CDataTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Call
{
    std::string receiver;
    const CCommonInterface* sender;
    qint64 id;
    qint32 code;
    const CDataTransfer* packet;
};

// An object that records every notification, message and request it receives.  What it answers
// is `answer`, unless `onNotify` is set, which then runs inside the delivery.
class CRecorder : public CCommonInterface
{
public:
    CRecorder(std::string name, std::vector<Call>* log) : m_name(std::move(name)), m_log(log) {}

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        m_log->push_back({m_name, sender, id, code, packet});
        if (onNotify)
            return onNotify(sender, id, code, packet);
        return answer;
    }

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == handledId) {
            m_log->push_back({m_name, sender, id, parameter, packet});
            return true;
        }
        return CCommonInterface::ProcessMessage(sender, id, parameter, packet);
    }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == handledId) {
            m_log->push_back({m_name, sender, id, 0, packet});
            packet->SetArg(CDataTransfer::ReturnName(), QString::fromStdString(m_name));
            return true;
        }
        return CCommonInterface::ProcessRequest(sender, id, packet);
    }

    QString GetName() const override { return QString::fromStdString(m_name); }

    bool answer = false;
    qint64 handledId = 0;
    std::function<bool(CCommonInterface*, qint64, qint32, CDataTransfer*)> onNotify;

private:
    std::string m_name;
    std::vector<Call>* m_log;
};

std::vector<std::string> receivers(const std::vector<Call>& log)
{
    std::vector<std::string> names;
    for (const Call& c : log)
        names.push_back(c.receiver);
    return names;
}

constexpr qint64 kId = 5000;
constexpr qint64 kAlias = 6000;

class CommonInterface : public ::testing::Test
{
protected:
    std::vector<Call> log;
    CRecorder a{"A", &log};
    CRecorder b{"B", &log};
    CRecorder c{"C", &log};
    CDataTransfer packet;
};

// A links itself to B: B's notification kId reaches A under the alias; A's notification
// -alias reaches B under kId.
TEST_F(CommonInterface, LinkWorksInBothDirections)
{
    struct Case
    {
        qint64 alias;
        qint64 receivedByA;
    };
    for (const Case& tc : {Case{-1, kId}, Case{kAlias, kAlias}}) {
        SCOPED_TRACE(tc.alias);
        log.clear();
        CRecorder left("L", &log), right("R", &log);
        left.answer = true;
        ASSERT_TRUE(left.CIRegisterNotify(&right, kId, tc.alias, 10));

        EXPECT_TRUE(right.Notify(kId, -1, &packet));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].receiver, "L");
        EXPECT_EQ(log[0].sender, &right);
        EXPECT_EQ(log[0].id, tc.receivedByA);
        EXPECT_EQ(log[0].code, -1);
        EXPECT_EQ(log[0].packet, &packet);

        log.clear();
        EXPECT_FALSE(left.Notify(-tc.receivedByA, 7, nullptr));  // right does not handle it
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].receiver, "R");
        EXPECT_EQ(log[0].sender, &left);
        EXPECT_EQ(log[0].id, kId);
        EXPECT_EQ(log[0].code, 7);

        // Neither side hears a notification it is not linked for.
        log.clear();
        EXPECT_FALSE(right.Notify(kId + 1, -1, nullptr));
        EXPECT_FALSE(left.Notify(kId, -1, nullptr));
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(CommonInterface, DuplicateLinkIsRefused)
{
    EXPECT_TRUE(a.CIRegisterNotify(&b, kId, -1, 10));
    EXPECT_FALSE(a.CIRegisterNotify(&b, kId, -1, 30));
    EXPECT_FALSE(a.CIRegisterNotify(&b, kId, kId, 10));  // alias -1 is the identifier itself
    EXPECT_EQ(b.GetNotifyItems().size(), 1);
    EXPECT_EQ(a.GetNotifyItems().size(), 1);
    EXPECT_FALSE(a.CIRegisterNotify(nullptr, kId, -1, 10));

    b.Notify(kId, -1, nullptr);
    EXPECT_EQ(receivers(log), std::vector<std::string>{"A"});

    // Another alias is another link.
    EXPECT_TRUE(a.CIRegisterNotify(&b, kId, kAlias, 10));
    EXPECT_EQ(b.GetNotifyItems().size(), 2);
}

TEST_F(CommonInterface, PartnersAreCalledInPriorityOrder)
{
    struct Case
    {
        std::vector<qint32> priorities;  // in the order in which the partners link
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{20, 5, 10}, {"P1", "P2", "P0"}},
        {{10, 10, 10}, {"P0", "P1", "P2"}},
        {{5, 10, 5, 10}, {"P0", "P2", "P1", "P3"}},
        {{30, 20, 10, 0}, {"P3", "P2", "P1", "P0"}},
        {{-5, 10, 0}, {"P0", "P2", "P1"}},
    };
    for (const Case& tc : cases) {
        log.clear();
        CRecorder source("S", &log);
        std::vector<std::unique_ptr<CRecorder>> partners;
        for (size_t i = 0; i < tc.priorities.size(); ++i) {
            partners.push_back(std::make_unique<CRecorder>("P" + std::to_string(i), &log));
            partners.back()->answer = true;  // every partner is called, also after one handled it
            ASSERT_TRUE(partners.back()->CIRegisterNotify(&source, kId, -1, tc.priorities[i]));
        }
        EXPECT_TRUE(source.Notify(kId, -1, nullptr));
        EXPECT_EQ(receivers(log), tc.expected) << ::testing::PrintToString(tc.priorities);
    }
}

TEST_F(CommonInterface, OnlyToRestrictsDelivery)
{
    a.CIRegisterNotify(&c, kId);
    b.CIRegisterNotify(&c, kId);
    c.Notify(kId, -1, nullptr, &b);
    EXPECT_EQ(receivers(log), std::vector<std::string>{"B"});
}

TEST_F(CommonInterface, DeliveryNeverReentersItself)
{
    a.CIRegisterNotify(&c, kId, -1, 10);
    b.CIRegisterNotify(&c, kId, -1, 20);
    bool innerSame = true;
    bool innerOther = false;
    bool innerSameAfterOther = true;
    a.onNotify = [&](CCommonInterface*, qint64, qint32 code, CDataTransfer*) {
        if (code == -1) {
            innerSame = c.Notify(kId, -1, nullptr);
            // Another code on the same identifier is a separate delivery and runs...
            innerOther = c.Notify(kId, 3, nullptr);
            // ...and when it has finished, the outer one is still guarded.
            innerSameAfterOther = c.Notify(kId, -1, nullptr);
            return false;
        }
        return code == 3;
    };
    EXPECT_FALSE(c.Notify(kId, -1, nullptr));
    EXPECT_FALSE(innerSame);
    EXPECT_TRUE(innerOther);
    EXPECT_FALSE(innerSameAfterOther);

    std::vector<std::pair<std::string, qint32>> calls;
    for (const Call& call : log)
        calls.emplace_back(call.receiver, call.code);
    const std::vector<std::pair<std::string, qint32>> expected = {{"A", -1}, {"A", 3}, {"B", 3}, {"B", -1}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(c.IsDelivering());
}

TEST_F(CommonInterface, PartnerRemovedDuringDeliveryIsSkippedAndPurgedWhenIdle)
{
    a.CIRegisterNotify(&c, kId, -1, 10);
    b.CIRegisterNotify(&c, kId, -1, 20);
    CRecorder late("Late", &log);
    qsizetype itemsDuringDelivery = -1;
    a.onNotify = [&](CCommonInterface*, qint64, qint32, CDataTransfer*) {
        EXPECT_TRUE(c.RemoveNotify(&b, kId));
        EXPECT_FALSE(c.HasNotify(&b, kId));
        // Links added now are not visited by this delivery, and nothing is purged while it runs.
        EXPECT_TRUE(late.CIRegisterNotify(&c, kId, -1, 30));
        itemsDuringDelivery = c.GetNotifyItems().size();
        return true;
    };
    EXPECT_TRUE(c.Notify(kId, -1, nullptr));
    EXPECT_EQ(receivers(log), std::vector<std::string>{"A"});
    EXPECT_EQ(itemsDuringDelivery, 3);
    EXPECT_EQ(c.GetNotifyItems().size(), 3);  // the removed item waits for the next purge

    a.onNotify = nullptr;
    CRecorder other("Other", &log);
    other.CIRegisterNotify(&c, kId + 1);  // purges both sides while idle
    EXPECT_EQ(c.GetNotifyItems().size(), 3);
    for (const CNotifyItem* item : c.GetNotifyItems())
        EXPECT_NE(item->partner, &b);

    log.clear();
    c.Notify(kId, -1, nullptr);
    EXPECT_EQ(receivers(log), (std::vector<std::string>{"A", "Late"}));
}

TEST_F(CommonInterface, PartnerDestroyedDuringDeliveryIsNotCalled)
{
    auto victim = std::make_unique<CRecorder>("Victim", &log);
    a.CIRegisterNotify(&c, kId, -1, 10);
    victim->CIRegisterNotify(&c, kId, -1, 20);
    b.CIRegisterNotify(&c, kId, -1, 30);
    a.onNotify = [&](CCommonInterface*, qint64, qint32, CDataTransfer*) {
        victim.reset();
        return false;
    };
    c.Notify(kId, -1, nullptr);
    EXPECT_EQ(receivers(log), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(c.FindNotifyPartner(kId, 0), &a);
}

TEST_F(CommonInterface, BroadcastStopsAtHandlersAndDescendsOtherwise)
{
    // Root R owns H (handles) and P (passes); H owns H1; P owns P1 and P2; P1 owns P11.
    CRecorder root("R", &log), h("H", &log), h1("H1", &log), p("P", &log), p1("P1", &log), p2("P2", &log),
        p11("P11", &log);
    h.answer = true;
    p11.answer = true;
    ASSERT_TRUE(root.SetOwner(&h));
    ASSERT_TRUE(root.SetOwner(&p));
    ASSERT_TRUE(h.SetOwner(&h1));
    ASSERT_TRUE(p.SetOwner(&p1));
    ASSERT_TRUE(p.SetOwner(&p2));
    ASSERT_TRUE(p1.SetOwner(&p11));
    // A linked partner is not part of a broadcast.
    a.CIRegisterNotify(&root, APP_STARTING);

    EXPECT_FALSE(root.Notify(APP_STARTING, -2, &packet));
    EXPECT_EQ(receivers(log), (std::vector<std::string>{"H", "P", "P1", "P11", "P2"}));
    const std::vector<const CCommonInterface*> senders = {&root, &root, &p, &p1, &p};
    for (size_t i = 0; i < log.size() && i < senders.size(); ++i) {
        EXPECT_EQ(log[i].sender, senders[i]) << log[i].receiver;
        EXPECT_EQ(log[i].id, APP_STARTING);
        EXPECT_EQ(log[i].code, -2);
        EXPECT_EQ(log[i].packet, &packet);
    }
}

TEST_F(CommonInterface, BroadcastSkipsObjectsDetachedOnTheWay)
{
    CRecorder root("R", &log);
    auto second = std::make_unique<CRecorder>("Second", &log);
    root.SetOwner(&a);
    root.SetOwner(second.get());
    root.SetOwner(&b);
    a.onNotify = [&](CCommonInterface*, qint64, qint32, CDataTransfer*) {
        second.reset();
        root.SetOwner(&c);  // joins during the broadcast: not reached by it
        return true;
    };
    root.Notify(SAVE_SETTINGS, -2, nullptr);
    EXPECT_EQ(receivers(log), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(root.GetOwnedObjects(), (QList<CCommonInterface*>{&a, &b, &c}));
}

TEST_F(CommonInterface, MessagesAndRequestsClimbTheOwners)
{
    // a owns b owns c; a answers kId.
    a.handledId = kId;
    a.SetOwner(&b);
    b.SetOwner(&c);

    EXPECT_TRUE(c.SendMessage(kId, 4, &packet));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].receiver, "A");
    EXPECT_EQ(log[0].sender, &c);
    EXPECT_EQ(log[0].code, 4);

    EXPECT_TRUE(c.SendRequest(kId, &packet));
    ASSERT_NE(packet.GetArg(QStringLiteral("Return")), nullptr);
    EXPECT_EQ(packet.GetArg(QStringLiteral("Return"))->toString(), QStringLiteral("A"));

    EXPECT_TRUE(CCommonInterface::ForwardMessage(&a, &c, kId, -1, nullptr));
    EXPECT_EQ(log.back().sender, &a);

    // Nobody on the way up handles it; an object without owner answers false.
    EXPECT_FALSE(c.SendMessage(kId + 1, -1, nullptr));
    EXPECT_FALSE(c.SendRequest(kId + 1, &packet));
    CRecorder alone("Alone", &log);
    EXPECT_FALSE(alone.SendMessage(FLAG_MESSAGE, 1, nullptr));
    EXPECT_FALSE(alone.SendRequest(FLAG_MESSAGE, &packet));
    EXPECT_FALSE(CCommonInterface::ForwardMessage(&a, nullptr, kId, -1, nullptr));
}

TEST_F(CommonInterface, OwnershipMovesAndRefusesCycles)
{
    EXPECT_TRUE(a.SetOwner(&c));
    EXPECT_FALSE(a.SetOwner(&c));
    EXPECT_TRUE(b.SetOwner(&c));  // moves c from a to b
    EXPECT_EQ(c.GetOwner(), &b);
    EXPECT_TRUE(a.GetOwnedObjects().isEmpty());
    EXPECT_EQ(b.GetOwnedObjects(), QList<CCommonInterface*>{&c});

    // An object cannot own itself or any of its owners.
    EXPECT_FALSE(a.SetOwner(&a));
    EXPECT_TRUE(a.SetOwner(&b));
    EXPECT_FALSE(c.SetOwner(&a));
    EXPECT_FALSE(c.SetOwner(&b));
    EXPECT_EQ(a.GetOwner(), nullptr);
    EXPECT_FALSE(a.SetOwner(nullptr));

    EXPECT_FALSE(a.RemoveOwned(&c));  // owned by b, not a
    EXPECT_EQ(c.GetOwner(), &b);
    EXPECT_TRUE(b.RemoveOwned(&c));
    EXPECT_EQ(c.GetOwner(), nullptr);
    EXPECT_FALSE(b.RemoveOwned(&c));
}

TEST_F(CommonInterface, DestructorUnhooksOwnerAndOwned)
{
    {
        CRecorder middle("M", &log);
        a.SetOwner(&middle);
        middle.SetOwner(&b);
        middle.SetOwner(&c);
    }
    EXPECT_TRUE(a.GetOwnedObjects().isEmpty());
    EXPECT_EQ(b.GetOwner(), nullptr);
    EXPECT_EQ(c.GetOwner(), nullptr);
}

TEST_F(CommonInterface, RemoveNotifyMatchesTheAliasOfTheLink)
{
    struct Case
    {
        qint64 linkAlias;
        qint64 removeAlias;
        bool removed;
    };
    const std::vector<Case> cases = {
        {-1, -1, true},
        {-1, kId, true},
        {kAlias, kAlias, true},
        {kAlias, -1, false},
        {kAlias, kAlias + 1, false},
        {-1, kAlias, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(::testing::Message() << tc.linkAlias << " / " << tc.removeAlias);
        CRecorder listener("L", &log), source("S", &log);
        ASSERT_TRUE(listener.CIRegisterNotify(&source, kId, tc.linkAlias));
        const qint64 received = tc.linkAlias == -1 ? kId : tc.linkAlias;
        EXPECT_EQ(source.RemoveNotify(&listener, kId, tc.removeAlias), tc.removed);
        // Both halves go together, or neither does.
        EXPECT_EQ(source.HasNotify(&listener, kId, received), !tc.removed);
        EXPECT_EQ(listener.HasNotify(&source, -received, kId), !tc.removed);
    }
}

TEST_F(CommonInterface, RemoveAllNotifyOneOrBothSides)
{
    for (bool both : {false, true}) {
        SCOPED_TRACE(both);
        CRecorder listener("L", &log), source("S", &log);
        listener.CIRegisterNotify(&source, kId);
        listener.CIRegisterNotify(&source, kId + 1, kAlias);
        c.CIRegisterNotify(&source, kId);
        EXPECT_TRUE(source.RemoveAllNotify(&listener, both));
        EXPECT_FALSE(source.HasNotify(&listener, kId));
        EXPECT_FALSE(source.HasNotify(&listener, kId + 1, kAlias));
        EXPECT_TRUE(source.HasNotify(&c, kId));
        EXPECT_EQ(listener.HasNotify(&source, -kId, kId), !both);
        EXPECT_FALSE(source.RemoveAllNotify(&listener, both));
    }
    EXPECT_FALSE(a.RemoveAllNotify(nullptr, true));
}

TEST_F(CommonInterface, HasNotifyAndFindNotifyPartner)
{
    a.CIRegisterNotify(&c, kId, -1, 10);
    b.CIRegisterNotify(&c, kId + 1, -1, 15);
    b.CIRegisterNotify(&c, kId, -1, 20);

    EXPECT_TRUE(c.HasNotify(nullptr, kId));
    EXPECT_TRUE(c.HasNotify(&b, kId + 1));
    EXPECT_FALSE(c.HasNotify(&a, kId + 1));
    EXPECT_FALSE(c.HasNotify(nullptr, kId + 2));

    struct Case
    {
        int start;
        const CCommonInterface* partner;
        int index;
    };
    for (const Case& tc : {Case{0, &a, 0}, Case{1, &b, 2}, Case{2, &b, 2}, Case{3, nullptr, -1}, Case{-4, &a, 0}}) {
        int index = 99;
        EXPECT_EQ(c.FindNotifyPartner(kId, tc.start, &index), tc.partner) << tc.start;
        EXPECT_EQ(index, tc.index) << tc.start;
    }
    c.RemoveNotify(&a, kId);
    EXPECT_EQ(c.FindNotifyPartner(kId, 0), &b);
}

TEST_F(CommonInterface, RefreshLinkCountFollowsRefreshLinks)
{
    EXPECT_EQ(b.GetRefreshLinkCount(), 0);
    EXPECT_TRUE(a.CIRegisterNotify(&b, REFRESH));
    EXPECT_TRUE(c.CIRegisterNotify(&b, REFRESH));
    EXPECT_FALSE(c.CIRegisterNotify(&b, REFRESH));  // a refused duplicate adds no link to count
    EXPECT_EQ(b.GetRefreshLinkCount(), 2);
    EXPECT_EQ(a.GetRefreshLinkCount(), 0);  // the listening side notifies -99, not 99

    EXPECT_TRUE(b.RemoveNotify(&a, REFRESH));
    EXPECT_EQ(b.GetRefreshLinkCount(), 1);
    c.DisconnectAll();  // removes b's half of c's link too
    EXPECT_EQ(b.GetRefreshLinkCount(), 0);
    EXPECT_FALSE(b.HasNotify(nullptr, REFRESH));

    a.CIRegisterNotify(&b, REFRESH);
    b.DisconnectAll();
    EXPECT_EQ(b.GetRefreshLinkCount(), 0);
    EXPECT_TRUE(b.GetNotifyItems().isEmpty());
    EXPECT_FALSE(a.HasNotify(&b, -REFRESH, REFRESH));
}

TEST_F(CommonInterface, DestroyedObjectLeavesNoLinkBehind)
{
    struct Case
    {
        const char* what;
        std::function<void(CRecorder& dying)> setup;
    };
    const std::vector<Case> cases = {
        {"listens to B and C", [&](CRecorder& d) {
             d.CIRegisterNotify(&b, kId);
             d.CIRegisterNotify(&c, kId, kAlias, 5);
         }},
        {"B and C listen to it", [&](CRecorder& d) {
             b.CIRegisterNotify(&d, kId);
             c.CIRegisterNotify(&d, REFRESH);
         }},
        {"its own half removed first", [&](CRecorder& d) {
             d.CIRegisterNotify(&b, kId);
             c.CIRegisterNotify(&d, kId);
             d.RemoveAllNotify(&b, false);
             d.RemoveAllNotify(&c, false);
         }},
        {"two links share one item", [&](CRecorder& d) {
             // d hears b's kId as kAlias; b hears d's -kAlias as kId: the second link finds
             // d's half already present.  Removing the first link leaves b's half of the second.
             d.CIRegisterNotify(&b, kId, kAlias);
             b.CIRegisterNotify(&d, -kAlias, kId);
             b.RemoveNotify(&d, kId, kAlias);
         }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        {
            CRecorder dying("D", &log);
            tc.setup(dying);
        }
        log.clear();
        for (CRecorder* partner : {&b, &c}) {
            EXPECT_FALSE(partner->HasNotify(nullptr, kId));
            EXPECT_FALSE(partner->HasNotify(nullptr, -kAlias, kId));
            EXPECT_FALSE(partner->HasNotify(nullptr, REFRESH));
            EXPECT_EQ(partner->GetRefreshLinkCount(), 0);
            EXPECT_EQ(partner->FindNotifyPartner(kId, 0), nullptr);
            for (const CNotifyItem* item : partner->GetNotifyItems())
                EXPECT_TRUE(item->removed) << item->notifyId;
            for (qint64 id : {kId, -kId, -kAlias, REFRESH, -REFRESH})
                EXPECT_FALSE(partner->Notify(id, -1, nullptr));
            partner->DisconnectAll();  // purges what the destroyed object left marked
            EXPECT_TRUE(partner->GetNotifyItems().isEmpty());
        }
        EXPECT_TRUE(log.empty());
    }
}

// Long lists: one object linked to many partners keeps the order, refuses duplicates and lets
// every link go, whichever side dies first.
TEST_F(CommonInterface, ManyPartnersKeepOrderAndUnlinkCleanly)
{
    constexpr int kPartners = 40;
    auto source = std::make_unique<CRecorder>("S", &log);
    std::vector<std::unique_ptr<CRecorder>> partners;
    std::vector<std::pair<qint32, std::string>> byPriority;
    for (int i = 0; i < kPartners; ++i) {
        partners.push_back(std::make_unique<CRecorder>("P" + std::to_string(i), &log));
        const qint32 priority = (i * 7) % 3 * 10;  // 0, 10, 20 in turn, linked out of order
        ASSERT_TRUE(partners.back()->CIRegisterNotify(source.get(), kId, -1, priority));
        byPriority.emplace_back(priority, partners.back()->GetName().toStdString());
    }
    std::stable_sort(byPriority.begin(), byPriority.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> expected;
    for (const auto& [priority, name] : byPriority)
        expected.push_back(name);

    for (const auto& partner : partners) {
        EXPECT_FALSE(partner->CIRegisterNotify(source.get(), kId, -1, 5));
        EXPECT_TRUE(source->HasNotify(partner.get(), kId));
    }
    EXPECT_EQ(source->GetNotifyItems().size(), kPartners);
    source->Notify(kId, -1, nullptr);
    EXPECT_EQ(receivers(log), expected);

    // Every third partner unlinks, every fifth dies; the rest still hear it in the same order.
    for (int i = 0; i < kPartners; i += 3)
        EXPECT_TRUE(source->RemoveNotify(partners[size_t(i)].get(), kId));
    std::vector<std::string> remaining;
    for (const std::string& name : expected) {
        const int i = std::stoi(name.substr(1));
        if (i % 3 != 0 && i % 5 != 0)
            remaining.push_back(name);
    }
    for (int i = 0; i < kPartners; i += 5)
        partners[size_t(i)].reset();
    log.clear();
    source->Notify(kId, -1, nullptr);
    EXPECT_EQ(receivers(log), remaining);
    // An unlinked partner can link again, last among its priority.
    ASSERT_TRUE(partners[3]->CIRegisterNotify(source.get(), kId, -1, 20));
    log.clear();
    source->Notify(kId, -1, nullptr);
    remaining.push_back("P3");
    EXPECT_EQ(receivers(log), remaining);

    // The source dies first: no partner keeps a live item pointing at it.
    source.reset();
    for (const auto& partner : partners) {
        if (!partner)
            continue;
        for (const CNotifyItem* item : partner->GetNotifyItems())
            EXPECT_TRUE(item->removed) << partner->GetName().toStdString();
        log.clear();
        EXPECT_FALSE(partner->Notify(-kId, -1, nullptr));
        EXPECT_TRUE(log.empty());
        partner->DisconnectAll();
        EXPECT_TRUE(partner->GetNotifyItems().isEmpty());
    }
}

TEST_F(CommonInterface, SelfLinkDeliversAndDisconnects)
{
    a.answer = true;
    EXPECT_TRUE(a.CIRegisterNotify(&a, kId));
    EXPECT_TRUE(a.Notify(kId, -1, nullptr));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].sender, &a);
    a.DisconnectAll();
    EXPECT_TRUE(a.GetNotifyItems().isEmpty());
}

TEST(CommonInterfaceIdentifiers, AreCountedFromTheDumbObjectBase)
{
    const qint64 base = qint64(quint32(Crc32OfString(QStringLiteral("CDumbObject")))) * 100 + 4096;
    struct Case
    {
        qint64 id;
        int offset;
    };
    const std::vector<Case> cases = {
        {OBJECT_DESTROYED, 5}, {APP_STARTING, 6},     {APP_HAS_STARTED, 7}, {APP_EXITING, 8},
        {SAVE_SETTINGS, 9},    {LOAD_SETTINGS, 10},   {RESET_SETTINGS, 11}, {OPEN_FINISHED, 12},
        {OPEN_STARTING, 13},   {OBJECT_ADDED, 14},    {OBJECT_REMOVED, 15}, {PROPERTY_EDITOR, 16},
        {ANIMATE_EDITOR, 17},  {FLAG_MESSAGE, 18},    {SYSTEM_LOCKED, 19},  {SYSTEM_UNLOCKED, 20},
        {BUSY_STATE, 21},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(tc.id, base + tc.offset) << tc.offset;
    EXPECT_EQ(REFRESH, 99);
}

TEST(CommonInterfaceDefaults, UnhandledCallsAnswerFalse)
{
    CCommonInterface plain;
    EXPECT_EQ(plain.GetName(), QStringLiteral("Unknown"));
    EXPECT_EQ(plain.GetObjectPath(), QStringLiteral("Unknown"));
    EXPECT_EQ(plain.GetAssociatedWidget(), nullptr);
    EXPECT_FALSE(plain.OnNotify(nullptr, kId, -1, nullptr));
    EXPECT_FALSE(plain.Notify(kId, -1, nullptr));
    EXPECT_FALSE(plain.Notify(kId, -2, nullptr));
}

}  // namespace
