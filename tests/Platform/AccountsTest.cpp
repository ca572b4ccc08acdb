// The account operations and the password prompt, against a made-up user, and the facts the
// machine's own account provider reports.
#include "WidgetComponents/CCredentialDialog.h"
#include "Platform/CCrossPlatform.h"
#include "Platform/CLinuxAccountSystem.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CFakeAccountSystem.h"
#include "support/CTestLogSink.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

using Answer = CScriptedPromptService::Answer;

// Types the password into the prompt and presses OK.
Answer TypePassword(const QString& password)
{
    return Answer::Dialog([password](QDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QLatin1String(CCredentialDialog::kPasswordFieldName));
        if (!field)
            return int(QDialog::Rejected);
        field->setText(password);
        dialog->accept();
        return int(QDialog::Accepted);
    });
}

TEST(AccountsTest, NamesComeFromTheProvider)
{
    CFakeAccountsGuard accounts;
    EXPECT_EQ(CCrossPlatform::GetUserName(), QStringLiteral("alice"));
    EXPECT_EQ(CCrossPlatform::GetHostName(), QStringLiteral("bench-07"));
    EXPECT_EQ(CCrossPlatform::GetQualifiedUserName(), QStringLiteral("lab.example\\alice"));
    EXPECT_EQ(CCrossPlatform::GetUserDnsDomain(), QStringLiteral("lab.example"));

    accounts.fake().login.clear();
    EXPECT_EQ(CCrossPlatform::GetQualifiedUserName(), QString());
    EXPECT_EQ(CCrossPlatform::GetUserDnsDomain(), QString());
}

TEST(AccountsTest, GroupsAppendAfterExistingNamesAndCountOnlyTheAdded)
{
    CFakeAccountsGuard accounts;
    accounts.fake().domainGroups = QStringList{QStringLiteral("Domain Users"), QStringLiteral("LabAdmins")};
    accounts.fake().localGroups = QStringList{QStringLiteral("users"), QStringLiteral("plugdev"), QStringLiteral("lp")};

    struct Case
    {
        int which;
        QStringList added;
    };
    const Case cases[] = {
        {CCrossPlatform::kGlobalGroups, {QStringLiteral("Domain Users"), QStringLiteral("LabAdmins")}},
        {CCrossPlatform::kLocalGroups, {QStringLiteral("users"), QStringLiteral("plugdev"), QStringLiteral("lp")}},
        {CCrossPlatform::kAllGroups,
         {QStringLiteral("Domain Users"), QStringLiteral("LabAdmins"), QStringLiteral("users"),
          QStringLiteral("plugdev"), QStringLiteral("lp")}},
    };
    for (const Case& c : cases) {
        QStringList list{QStringLiteral("first"), QStringLiteral("second")};
        EXPECT_EQ(CCrossPlatform::GetUserGroups(list, c.which), c.added.size()) << "scope " << c.which;
        EXPECT_EQ(list, QStringList({QStringLiteral("first"), QStringLiteral("second")}) + c.added) << "scope " << c.which;
    }
    EXPECT_TRUE(accounts.fake().groupQueries.contains(QStringLiteral("alice")));
}

TEST(AccountsTest, WithoutDomainServerOnlyLocalGroupsAreListed)
{
    CFakeAccountsGuard accounts;  // no domain groups
    QStringList list;
    EXPECT_EQ(CCrossPlatform::GetUserGroups(list, CCrossPlatform::kGlobalGroups), 0);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(CCrossPlatform::GetUserGroups(list, CCrossPlatform::kAllGroups), 2);
    EXPECT_EQ(list, QStringList({QStringLiteral("alice"), QStringLiteral("users")}));

    accounts.fake().localGroups.reset();  // the local query fails too
    QStringList none{QStringLiteral("kept")};
    EXPECT_EQ(CCrossPlatform::GetUserGroups(none, CCrossPlatform::kAllGroups), 0);
    EXPECT_EQ(none, QStringList{QStringLiteral("kept")});
}

TEST(AccountsTest, AccountExistsOnlyForKnownNames)
{
    CFakeAccountsGuard accounts;
    EXPECT_TRUE(CCrossPlatform::AccountExists(QStringLiteral("users")));
    EXPECT_FALSE(CCrossPlatform::AccountExists(QStringLiteral("ZV Administrators")));
    EXPECT_FALSE(CCrossPlatform::AccountExists(QString()));
}

TEST(AccountsTest, RightPasswordIsAcceptedForTheLoggedOnAccount)
{
    CFakeAccountsGuard accounts;
    CScriptedPromptGuard prompts;
    CTestLogSink log;
    prompts->Expect(TypePassword(QStringLiteral("correct horse")));

    EXPECT_TRUE(CCrossPlatform::ValidateCredentials(QStringLiteral("Zorvane")));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Dialog);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Zorvane User Authentication"));
    ASSERT_EQ(accounts.fake().checks.size(), 1);
    EXPECT_EQ(accounts.fake().checks[0].user, QStringLiteral("alice"));
    EXPECT_TRUE(accounts.fake().checks[0].matched);
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("ValidateCredentials logon result: true")));
}

TEST(AccountsTest, WrongPasswordAsksAgainWithTheSameCaptionAndCancelGivesFalse)
{
    CFakeAccountsGuard accounts;
    CScriptedPromptGuard prompts;
    CTestLogSink log;
    prompts->Expect(TypePassword(QStringLiteral("wrong guess"))).Expect(Answer::Cancel());

    EXPECT_FALSE(CCrossPlatform::ValidateCredentials(QStringLiteral("Zorvane")));
    ASSERT_EQ(prompts->Prompts().size(), 2);
    for (const auto& prompt : prompts->Prompts())
        EXPECT_EQ(prompt.title, QStringLiteral("Zorvane User Authentication"));
    ASSERT_EQ(accounts.fake().checks.size(), 1) << "cancelling checks nothing";
    EXPECT_FALSE(accounts.fake().checks[0].matched);

    const QStringList texts = log.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("ValidateCredentials logon result: false")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ValidateCredentials last error: 7")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ValidateCredentials user cancelled")));
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("wrong guess"))) << "a password reached the log: " << qPrintable(text);
}

TEST(AccountsTest, PromptShowsTheLoggedOnAccountAndCheckIgnoresWhatIsShown)
{
    CFakeAccountsGuard accounts;
    CScriptedPromptGuard prompts;
    QString shownUser;
    bool userEditable = true;
    prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
        auto* user = dialog->findChild<QLineEdit*>(QLatin1String(CCredentialDialog::kUserFieldName));
        auto* password = dialog->findChild<QLineEdit*>(QLatin1String(CCredentialDialog::kPasswordFieldName));
        if (!user || !password)
            return int(QDialog::Rejected);
        shownUser = user->text();
        userEditable = !user->isReadOnly();
        // Another user's name typed over the fixed field changes nothing.
        user->setText(QStringLiteral("bob"));
        password->setText(QStringLiteral("correct horse"));
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        return int(QDialog::Accepted);
    }));
    EXPECT_TRUE(CCrossPlatform::ValidateCredentials(QStringLiteral("Zorvane")));
    EXPECT_EQ(shownUser, QStringLiteral("lab.example\\alice"));
    EXPECT_FALSE(userEditable);
    ASSERT_EQ(accounts.fake().checks.size(), 1);
    EXPECT_EQ(accounts.fake().checks[0].user, QStringLiteral("alice"));
}

TEST(AccountsTest, TakingThePasswordEmptiesTheField)
{
    CCredentialDialog dialog(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("alice"));
    auto* field = dialog.findChild<QLineEdit*>(QLatin1String(CCredentialDialog::kPasswordFieldName));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("s\u00e9cret"));
    EXPECT_EQ(dialog.TakePassword(), QByteArray("s\xc3\xa9" "cret"));
    EXPECT_TRUE(field->text().isEmpty());
}

// The machine's own provider against the system's databases.
TEST(LinuxAccountsTest, ReportsTheEffectiveUserAndHisGroups)
{
    CLinuxAccountSystem system;
    const passwd* self = getpwuid(geteuid());
    if (!self)
        GTEST_SKIP() << "the effective user has no entry in the password database";
    EXPECT_EQ(system.LoginName(), QString::fromLocal8Bit(self->pw_name));
    EXPECT_TRUE(system.AccountExists(QString::fromLocal8Bit(self->pw_name)));
    EXPECT_FALSE(system.AccountExists(QStringLiteral("zv-no-such-account-4711")));
    const std::optional<QStringList> groups = system.LocalGroups(system.LoginName());
    ASSERT_TRUE(groups.has_value());
    if (const group* primary = getgrgid(self->pw_gid)) {
        EXPECT_TRUE(groups->contains(QString::fromLocal8Bit(primary->gr_name)));
        EXPECT_TRUE(system.AccountExists(QString::fromLocal8Bit(primary->gr_name)));
    }
    EXPECT_FALSE(system.LocalGroups(QStringLiteral("zv-no-such-account-4711")).has_value());
    EXPECT_FALSE(system.DomainGroups(QStringLiteral("zv-no-such-account-4711")).has_value());
}

// Groups the machine's group file does not define come from the site's directory: they are the
// domain groups, the others the local ones, and together they are the user's groups once each.
TEST(LinuxAccountsTest, GroupsTheGroupFileDoesNotDefineAreTheDomainGroups)
{
    const passwd* self = getpwuid(geteuid());
    const group* primary = self ? getgrgid(self->pw_gid) : nullptr;
    if (!primary)
        GTEST_SKIP() << "the effective user or his primary group has no entry in the databases";
    const QString user = QString::fromLocal8Bit(self->pw_name);
    const QString primaryName = QString::fromLocal8Bit(primary->gr_name);
    const std::optional<QStringList> all = CLinuxAccountSystem().LocalGroups(user);
    ASSERT_TRUE(all.has_value());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("group"));
    struct Case
    {
        const char* what;
        QByteArray file;  // null: no group file
        QStringList local;
        QStringList domain;
    };
    QStringList others = *all;
    others.removeAll(primaryName);
    const Case cases[] = {
        {"a file without the user's groups", "# site groups\nstaff-elsewhere:x:60001:\n", {}, *all},
        {"a file with the primary group only", QByteArray("# local\n") + primary->gr_name + ":x:0:\n+::::\n",
         {primaryName}, others},
        {"no group file", QByteArray(), *all, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (!c.file.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        const CLinuxAccountSystem system(path);
        EXPECT_EQ(system.LocalGroups(user), std::optional<QStringList>(c.local));
        EXPECT_EQ(system.DomainGroups(user), std::optional<QStringList>(c.domain));
    }
}

}  // namespace
