// The walk over the network's domains, servers and shares on a made-up network, its descent
// rule, the trimming of the names and the "Network Error" box.

#include "Platform/DriveInfo.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CPCFile.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace {

using Resource = CDriveInfo::NetResource;

// A network given as a table of children per resource; the whole network is the key "".
class CFakeNetwork : public CDriveInfo
{
public:
    QStringList DriveRoots() const override { return {}; }
    Kind KindOf(const QString&) const override { return Kind::NoRoot; }
    qint64 AvailableBytes(const QString&) const override { return -1; }
    QStringList NetworkDomains() const override { return {}; }
    QStringList NetworkServers(const QString&) const override { return {}; }
    QStringList NetworkShares(const QString&) const override { return {}; }

    NetListing ListNetworkChildren(const Resource* start) const override
    {
        const QString key = start ? start->remoteName : QString();
        opened.append(key);
        NetListing listing;
        if (failures.contains(key))
            return failures.value(key);
        listing.opened = true;
        listing.children = children.value(key);
        return listing;
    }

    QHash<QString, QList<Resource>> children;
    QHash<QString, NetListing> failures;
    mutable QStringList opened;
};

Resource Container(const QString& name, int type) { return {name, type, true}; }
Resource Leaf(const QString& name, int type) { return {name, type, false}; }

class PCFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto network = std::make_unique<CFakeNetwork>();
        fake = network.get();
        // Root -> network -> two domains; each domain its servers; servers their shares.
        fake->children[""] = {Container("Entire Network", CPCFile::kRoot)};
        fake->children["Entire Network"] = {Container("Microsoft Windows Network", CPCFile::kNetwork)};
        fake->children["Microsoft Windows Network"] = {Container("LAB", CPCFile::kDomain),
                                                       Container("OFFICE", CPCFile::kDomain)};
        fake->children["LAB"] = {Container("\\\\CYTO1", CPCFile::kServer), Container("\\\\CYTO2", CPCFile::kServer)};
        fake->children["OFFICE"] = {Container("\\\\PRINT", CPCFile::kServer)};
        fake->children["\\\\CYTO1"] = {Leaf("\\\\CYTO1\\data", CPCFile::kShare), Leaf("\\\\CYTO1\\runs", CPCFile::kShare)};
        fake->children["//CYTO1"] = fake->children["\\\\CYTO1"];
        fake->children["\\\\CYTO2"] = {Leaf("\\\\CYTO2\\archive", CPCFile::kShare)};
        previous = CDriveInfo::Install(std::move(network));
    }
    void TearDown() override { CDriveInfo::Install(std::move(previous)); }

    CFakeNetwork* fake = nullptr;
    std::unique_ptr<CDriveInfo> previous;
    CScriptedPromptGuard prompts;
};

TEST_F(PCFile, DescendsOnlyWhereTheWantedTypeCanLive)
{
    // wanted type -> containers it descends into, out of 1, 2, 3, 6, 7 and an unknown 5.
    const QHash<int, QSet<int>> table = {{1, {6, 7}}, {2, {6, 7, 1}}, {3, {6, 7, 1, 2}}, {6, {7}}, {4, {1, 2, 3, 5, 6, 7}}};
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        for (int container : {1, 2, 3, 5, 6, 7})
            EXPECT_EQ(CPCFile::Descends(it.key(), container), it.value().contains(container))
                << "wanted " << it.key() << ", container " << container;
}

TEST_F(PCFile, ListsDomainsWithoutOpeningServers)
{
    QStringList list = {"stale"};
    EXPECT_EQ(CPCFile::EnumerateDomains(list), 2);
    EXPECT_EQ(list, (QStringList{"LAB", "OFFICE"}));
    EXPECT_FALSE(fake->opened.contains("LAB")) << "domains are not opened when domains are wanted";
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST_F(PCFile, ServersLoseTheirLeadingSeparators)
{
    QStringList list;
    EXPECT_EQ(CPCFile::EnumerateServers("LAB", list), 2);
    EXPECT_EQ(list, (QStringList{"CYTO1", "CYTO2"}));
    EXPECT_FALSE(fake->opened.contains("\\\\CYTO1")) << "servers are not opened for servers";
    EXPECT_EQ(CPCFile::EnumerateServers("NOWHERE", list), 0);
}

TEST_F(PCFile, SharesAreBareNamesWithOrWithoutTheLeadingPair)
{
    QStringList bare;
    QStringList prefixed;
    EXPECT_EQ(CPCFile::EnumerateShares("CYTO1", bare), 2);
    EXPECT_EQ(CPCFile::EnumerateShares("//CYTO1", prefixed), 2);
    EXPECT_EQ(bare, (QStringList{"data", "runs"}));
    EXPECT_EQ(prefixed, bare);
    // Both walks opened the same resource.
    EXPECT_EQ(fake->opened.count(fake->opened.first()), 2);
}

TEST_F(PCFile, AProviderErrorIsShownOtherFailuresAreSilent)
{
    struct Case
    {
        const char* name;
        CDriveInfo::NetListing failure;
        QString shown;  // empty: no box
    };
    CDriveInfo::NetListing named;
    named.providerError = true;
    named.providerName = "Microsoft Windows Network";
    named.errorText = "The network path was not found";
    CDriveInfo::NetListing unnamed;
    unnamed.providerError = true;
    CDriveInfo::NetListing other;
    const Case cases[] = {
        {"named", named, "Microsoft Windows Network reports an error: The network path was not found.  "},
        {"unnamed", unnamed, "Error enumerating the network.  "},
        {"other", other, QString()},
    };
    for (const Case& c : cases) {
        prompts->ClearPrompts();
        fake->failures["OFFICE"] = c.failure;
        QStringList list;
        // The failure is deeper in the walk: the servers found before it stay.
        EXPECT_EQ(CPCFile::EnumerateServers("Microsoft Windows Network", list), 2) << c.name;
        EXPECT_EQ(list, (QStringList{"CYTO1", "CYTO2"})) << c.name;
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(prompts->Prompts().isEmpty()) << c.name;
        } else {
            ASSERT_EQ(prompts->Prompts().size(), 1) << c.name;
            EXPECT_EQ(prompts->Prompts()[0].title, "Network Error");
            EXPECT_EQ(prompts->Prompts()[0].text, c.shown);
            EXPECT_EQ(prompts->Prompts()[0].icon, CPromptService::Icon::Warning);
        }
    }
    // The start itself cannot be opened: false, nothing listed.
    fake->failures[""] = other;
    QStringList list;
    EXPECT_FALSE(CPCFile::EnumerateNetwork(nullptr, CPCFile::kDomain, list));
    EXPECT_TRUE(list.isEmpty());
}

TEST(PCFileOnLinux, ThePlatformListsNothing)
{
    auto previous = CDriveInfo::Install(nullptr);
    QStringList list;
    EXPECT_EQ(CPCFile::EnumerateDomains(list), 0);
    EXPECT_EQ(CPCFile::EnumerateShares("server", list), 0);
    CDriveInfo::Install(std::move(previous));
}

}  // namespace
