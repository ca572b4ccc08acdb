// The rules for names that users type for files and folders, and the validator of name fields.
#include "Utilities/CClock.h"
#include "WidgetComponents/CFileNameValidator.h"
#include "Utilities/CFileUtils.h"
#include "WidgetComponents/CScriptedPromptService.h"
#include "WidgetComponents/CTimedMessage.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLineEdit>

namespace {

TEST(FileNamesTest, CharacterListsAndReservedNames)
{
    const QList<QChar>& path = CFileUtils::GetInvalidPathChars();
    ASSERT_EQ(path.size(), 38);
    EXPECT_EQ(path.mid(0, 6), (QList<QChar>{u'|', u'<', u'>', u'?', u'*', u'"'}));
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ(path[6 + c], QChar(char16_t(c)));

    const QList<QChar>& name = CFileUtils::GetInvalidFileNameChars();
    ASSERT_EQ(name.size(), 41);
    EXPECT_EQ(name.mid(0, 38), path);
    EXPECT_EQ(name.mid(38), (QList<QChar>{u'/', u'\\', u':'}));

    const QStringList& reserved = CFileUtils::GetReservedFileNames();
    ASSERT_EQ(reserved.size(), 24);
    EXPECT_EQ(reserved.mid(0, 8), (QStringList{".", "..", "CON", "AUX", "PRN", "NUL", "COM1", "LPT1"}));
    EXPECT_EQ(reserved.mid(22), (QStringList{"COM9", "LPT9"}));
}

TEST(FileNamesTest, ReplaceInvalidFileNameChars)
{
    struct Case
    {
        QString text;
        bool fileNameOnly;
        QChar replacement;
        QString expected;
    };
    const std::vector<Case> cases = {
        // The drive colon, and nothing else of the path, survives.
        {"C:\\a:b?.txt.", false, u'-', "C:\\a-b-.txt-"},
        {"C:\\a:b?.txt.", true, u'-', "C--a-b-.txt."},
        {"C:/dir/name ", false, u'_', "C:/dir/name_"},
        {"C:/dir/name ", true, u'_', "C__dir_name "},
        {"::x:", false, u'-', "::x-"},  // the ':' before the drive colon stays too
        {":x", false, u'-', "-x"},      // no drive colon: every ':' goes
        {"a|b<c>d*e\"f\tg", false, u'_', "a_b_c_d_e_f_g"},
        {"name..", false, u'-', "name.-"},  // only the last character
        {"", false, u'-', ""},
        {"C:", false, u'-', "C:"},
        // A replacement that is itself a colon must not loop for ever.
        {"a:b:c", false, u':', "a:b:c"},
    };
    for (const Case& c : cases)
    {
        QString text = c.text;
        CFileUtils::ReplaceInvalidFileNameChars(text, c.fileNameOnly, c.replacement);
        EXPECT_EQ(text, c.expected) << c.text.toStdString() << (c.fileNameOnly ? " (file name)" : " (path)");
    }
}

TEST(FileNamesTest, ValidatorStates)
{
    QLineEdit edit;
    auto* validator = new CFileNameValidator(&edit);
    EXPECT_EQ(edit.validator(), validator);
    EXPECT_EQ(validator->parent(), &edit);

    struct Case
    {
        QString input;
        QValidator::State expected;
    };
    const std::vector<Case> cases = {
        {"", QValidator::Intermediate},
        {" report", QValidator::Intermediate},
        {"report ", QValidator::Intermediate},
        {"con", QValidator::Intermediate},
        {" NUL ", QValidator::Intermediate},
        {"..", QValidator::Intermediate},
        {"Lpt9", QValidator::Intermediate},
        {"CON .txt", QValidator::Invalid},
        {"com1  .log", QValidator::Invalid},  // runs of white space count as one
        {"a*b", QValidator::Invalid},
        {"a:b", QValidator::Invalid},
        {"dir/name", QValidator::Invalid},
        {"CONSOLE", QValidator::Acceptable},
        {"CON.txt", QValidator::Acceptable},
        {"report 2024.txt", QValidator::Acceptable},
        {".hidden", QValidator::Acceptable},
    };
    for (const Case& c : cases)
    {
        QString input = c.input;
        int position = 0;
        EXPECT_EQ(validator->validate(input, position), c.expected) << '"' << c.input.toStdString() << '"';
        EXPECT_EQ(input, c.input);
    }
}

// fixup repairs the name and says what it changed in self-closing popups of 3 seconds.
TEST(FileNamesTest, ValidatorFixupRepairsAndTellsTheUser)
{
    const QString spaces = QStringLiteral("Removed leading and trailing spaces.  ");
    const QString notValid = QStringLiteral("Please enter a valid file name.  ");
    const QString replaced = QStringLiteral("Invalid file name characters replaced with '-'.  ");
    struct Case
    {
        QString input;
        QString expected;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"   ", "-EMPTY-", {spaces, notValid}},
        {"", "-EMPTY-", {notValid}},
        {"a?b", "a-b", {replaced}},
        {" a:b ", "a-b", {spaces, replaced}},
        {"aux", "-EMPTY-", {notValid}},
        {"PRN .txt", "-EMPTY-", {notValid}},
        {"fine.txt", "fine.txt", {}},
    };
    for (const Case& c : cases)
    {
        CManualClockGuard clock;
        CScriptedPromptGuard prompts;
        QLineEdit edit;
        const CFileNameValidator validator(&edit);
        QString input = c.input;
        validator.fixup(input);
        EXPECT_EQ(input, c.expected) << '"' << c.input.toStdString() << '"';

        QStringList shown;
        for (QWidget* window : prompts->Windows())
        {
            auto* message = qobject_cast<CTimedMessage*>(window);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->GetStyle(), CTimedMessage::PopupStyle);
            EXPECT_EQ(message->SecondsLeft(), 3);
            EXPECT_TRUE(message->IsStarted());
            shown << message->Text();
        }
        EXPECT_EQ(shown, c.messages) << '"' << c.input.toStdString() << '"';
        qDeleteAll(prompts->Windows());
    }
}

}  // namespace
