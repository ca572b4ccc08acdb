// The system report of the application information and the machine facts it is made of.
#include "SmartSystem/CAppInfo.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "Platform/CCrossPlatform.h"
#include "Utilities/CClock.h"
#include "support/CFakeAccountSystem.h"

#include "../SmartSystem/SmartObjectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using treetest::CTestRoot;

const QString kDateAndTime = QStringLiteral("Date:\t14/Dec/2026\nTime:\t09:30:05\n");

class SystemReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        info = std::make_unique<CAppInfo>();
        info->SetArg(CAppInfo::kAppName, QStringLiteral("Zorvane Analyzer"));
        info->SetArg(CAppInfo::kAppVersion, QStringLiteral("2.0"));
        root = std::make_unique<CTestRoot>();
        root->answers.insert(treetest::kApplicationRequestBase + 7, qulonglong(reinterpret_cast<quintptr>(info.get())));
        asker = new CSmartObject(QStringLiteral("Asker"), QString());
        root->AddChild(asker);
    }
    // An information object answered to the asker, with an "Application" section.
    CInfoSection* AddApplicationSection()
    {
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        root->AddChild(information);
        root->answers.insert(treetest::kApplicationRequestBase + 5, ObjectAddress(information));
        return information->FindOrCreateSection(QStringLiteral("Application"));
    }
    // The report's lines without their label.
    static QStringList Labels(const QString& report)
    {
        QStringList labels;
        for (const QString& line : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            labels << line.section(QLatin1Char('\t'), 0, 0);
        return labels;
    }
    static QString Value(const QString& report, const QString& label)
    {
        for (const QString& line : report.split(QLatin1Char('\n'))) {
            if (line.startsWith(label + QStringLiteral(":\t")))
                return line.mid(label.size() + 2);
        }
        return QStringLiteral("<missing>");
    }

    CManualClockGuard clock{QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5))};
    CFakeAccountsGuard accounts;
    std::unique_ptr<CAppInfo> info;
    std::unique_ptr<CTestRoot> root;
    CSmartObject* asker = nullptr;
    CAllInformation* information = nullptr;
};

TEST_F(SystemReportTest, ApplicationSectionReplacesTheBuiltInLines)
{
    CInfoSection* section = AddApplicationSection();
    section->AddChild(new CInformationUnit(QStringLiteral("A"), 1, QStringLiteral("Application"), QString()));
    section->AddChild(new CInformationUnit(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("Application"),
                                           QString()));
    EXPECT_EQ(info->BuildSystemInformationReport(asker), kDateAndTime + QStringLiteral("A:\t1\nB:\tx\n"));
    // Once found, the information object serves reports without an asker as well.
    EXPECT_EQ(info->BuildSystemInformationReport(), kDateAndTime + QStringLiteral("A:\t1\nB:\tx\n"));
}

TEST_F(SystemReportTest, EmptyApplicationSectionGivesDateAndTimeOnly)
{
    AddApplicationSection();
    EXPECT_EQ(info->BuildSystemInformationReport(asker), kDateAndTime);
}

TEST_F(SystemReportTest, WithoutInformationTheBuiltInLinesComeInOrder)
{
    info->SetArg(CAppInfo::kAppSettingsPath, QStringLiteral("/tmp/zv-settings/"));
    info->SetArg(CAppInfo::kComplianceMode, true);
    info->SetArg(CAppInfo::kUserGroup, 3);
    const QString report = info->BuildSystemInformationReport(asker);
    EXPECT_TRUE(report.startsWith(kDateAndTime));
    EXPECT_TRUE(report.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(Labels(report),
              QStringList({QStringLiteral("Date:"), QStringLiteral("Time:"), QStringLiteral("Program Name:"),
                           QStringLiteral("Program Version:"), QStringLiteral("Program Extra Version:"),
                           QStringLiteral("Application build date:"), QStringLiteral("User document path:"),
                           QStringLiteral("Settings Path:"), QStringLiteral("Shared Settings Path:"),
                           QStringLiteral("Common document path:"), QStringLiteral("Common app data path:"),
                           QStringLiteral("Root Volume Name:"), QStringLiteral("Application Path:"),
                           QStringLiteral("Operating System:"), QStringLiteral("Free Disk Space(MB):"),
                           QStringLiteral("Processor:"), QStringLiteral("Number of Processors:"),
                           QStringLiteral("Build Architecture:"), QStringLiteral("OS (Network) Computer Name:"),
                           QStringLiteral("User Login:"), QStringLiteral("Compliance mode:"),
                           QStringLiteral("User Group:"), QStringLiteral("X DPI:"), QStringLiteral("Y DPI:")}));
    EXPECT_EQ(Value(report, QStringLiteral("Program Name")), QStringLiteral("Zorvane Analyzer"));
    EXPECT_EQ(Value(report, QStringLiteral("Program Version")), QStringLiteral("2.0.0"));
    EXPECT_EQ(Value(report, QStringLiteral("Program Extra Version")), QString());
    EXPECT_EQ(Value(report, QStringLiteral("Settings Path")), QStringLiteral("/tmp/zv-settings/"));
    EXPECT_EQ(Value(report, QStringLiteral("Build Architecture")), QStringLiteral("64 bit"));
    EXPECT_EQ(Value(report, QStringLiteral("OS (Network) Computer Name")), QStringLiteral("bench-07"));
    EXPECT_EQ(Value(report, QStringLiteral("User Login")), QStringLiteral("alice"));
    EXPECT_EQ(Value(report, QStringLiteral("Compliance mode")), QStringLiteral("1"));
    EXPECT_EQ(Value(report, QStringLiteral("User Group")), QStringLiteral("3"));
    EXPECT_TRUE(Value(report, QStringLiteral("Operating System")).contains(QStringLiteral(" running on ")));

    info->SetArg(CAppInfo::kAppBuildVersion, 7);
    EXPECT_EQ(Value(info->BuildSystemInformationReport(asker), QStringLiteral("Program Version")), QStringLiteral("2.0.7"));
}

TEST_F(SystemReportTest, BuildDateIsAskedForOnce)
{
    QString answer = QStringLiteral("Dec 19 2022");
    CAppInfo::SetBuildDateSource([&answer] { return answer; });
    EXPECT_EQ(info->GetBuildDate(), QStringLiteral("Dec 19 2022"));
    answer = QStringLiteral("Jan  1 2030");
    EXPECT_EQ(info->GetBuildDate(), QStringLiteral("Dec 19 2022"));
    EXPECT_EQ(info->GetArg(CAppInfo::kBuildDate)->toString(), QStringLiteral("Dec 19 2022"));
    CAppInfo::SetBuildDateSource(nullptr);
}

TEST(MachineDescriptionTest, ProcessorTextsFollowTheArchitectureCode)
{
    const struct
    {
        int architecture;
        int level;
        int revision;
        const char* text;
    } cases[] = {
        {0, 6, 0x0f0b, "Intel, Level:  6; Model:  15; Stepping:  11"},
        {1, 0, 0x0203, "MIPS R4000 Rev. 3"},
        {2, 21164, 0x0105, "Alpha 21164 Model:  1; Pass  5"},
        {2, 99, 0x0105, ""},
        {3, 6, 0x0102, "PPC PPC 603+ 1.2"},
        {3, 20, 0x0304, "PPC PPC 620 3.4"},
        {3, 2, 0x0304, ""},
        {9, 0, 0, "64 Bit"},
        {6, 0, 0, "64 Bit"},
        {10, 0, 0, "64 Bit"},
        {12, 0, 0, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCrossPlatform::DescribeProcessor(c.architecture, c.level, c.revision), QLatin1String(c.text))
            << c.architecture << " " << c.level;
}

TEST(MachineDescriptionTest, AddressSkipsLoopbackAndOtherFamilies)
{
    using Address = CCrossPlatform::InterfaceAddress;
    const Address loopback{true, 0x7f000001};
    const Address ipv6{false, 0};
    const Address lan{true, 0xc0a8010a};     // 192.168.1.10
    const Address second{true, 0x0a000005};  // 10.0.0.5
    EXPECT_EQ(CCrossPlatform::PickIPAddress({loopback, ipv6}), QString());
    EXPECT_EQ(CCrossPlatform::PickIPAddress({lan, loopback, ipv6}), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(CCrossPlatform::PickIPAddress({lan, second, ipv6}), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(CCrossPlatform::PickIPAddress({Address{true, 0}, Address{true, 0xffffffff}}), QString());
}

}  // namespace
