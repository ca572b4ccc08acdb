#include "WidgetComponents/CFileNameValidator.h"

#include "Utilities/CFileUtils.h"
#include "WidgetComponents/CTimedMessage.h"
#include "Utilities/CUtils.h"

#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace {

constexpr int kNoticeSeconds = 3;

bool IsReservedName(const QString& name)
{
    const QStringList& reserved = CFileUtils::GetReservedFileNames();
    return std::any_of(reserved.begin(), reserved.end(), [&](const QString& word) {
        return name.compare(word, Qt::CaseInsensitive) == 0;
    });
}

// A device name followed by " ." ("CON .txt"), which Windows reads as the device.  "." and ".."
// are no devices.
bool StartsWithDeviceAndDot(const QString& input)
{
    const QString simplified = input.simplified();
    const QStringList& reserved = CFileUtils::GetReservedFileNames();
    return std::any_of(reserved.begin(), reserved.end(), [&](const QString& word) {
        return !word.startsWith(QLatin1Char('.'))
               && simplified.startsWith(word + QStringLiteral(" ."), Qt::CaseInsensitive);
    });
}

bool HasSpaceAtEnd(const QString& input)
{
    return input.startsWith(QLatin1Char(' ')) || input.endsWith(QLatin1Char(' '));
}

void ShowNotice(const QString& text)
{
    (new CTimedMessage(text, kNoticeSeconds, CUtils::GetMainWindow()))->StartCountDown();
}

}  // namespace

CFileNameValidator::CFileNameValidator(QLineEdit* edit) : QValidator(edit)
{
    if (edit)
        edit->setValidator(this);
}

QValidator::State CFileNameValidator::validate(QString& input, int&) const
{
    if (input.isEmpty() || HasSpaceAtEnd(input))
        return Intermediate;
    if (IsReservedName(input.trimmed()))
        return Intermediate;
    if (StartsWithDeviceAndDot(input))
        return Invalid;
    const QList<QChar>& invalid = CFileUtils::GetInvalidFileNameChars();
    if (std::any_of(invalid.begin(), invalid.end(), [&](QChar c) { return input.contains(c); }))
        return Invalid;
    return Acceptable;
}

void CFileNameValidator::fixup(QString& input) const
{
    bool notValid = false;
    if (HasSpaceAtEnd(input))
    {
        input = input.trimmed();
        ShowNotice(tr("Removed leading and trailing spaces.  "));
    }
    if (input.isEmpty() || IsReservedName(input.trimmed()) || StartsWithDeviceAndDot(input))
    {
        input = tr("-EMPTY-");
        notValid = true;
    }
    bool replaced = false;
    for (QChar c : CFileUtils::GetInvalidFileNameChars())
    {
        if (input.contains(c))
        {
            input.replace(c, QLatin1Char('-'));
            replaced = true;
        }
    }
    if (notValid)
        ShowNotice(tr("Please enter a valid file name.  "));
    if (replaced)
        ShowNotice(tr("Invalid file name characters replaced with '-'.  "));
}
