#include "Utilities/CDesktopLinks.h"

#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

#include <array>
#include <utility>

namespace {

// The wait cursor for as long as a link is being handed over.
class CWaitCursor
{
public:
    CWaitCursor() : m_set(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_set)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CWaitCursor()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_set;
};

bool OpenParsedUrl(const QUrl& url)
{
    const CWaitCursor waitCursor;
    return CPromptService::Instance().OpenUrl(url);
}

QString& HelpFolder()
{
    static QString folder;
    return folder;
}

QString& QuickHelpFolder()
{
    static QString folder;
    return folder;
}

// Stores folder, or the default: the named folder beside the program, or what a link of that name
// with ".lnk" appended points at when the folder itself is missing.
void SetFolder(QString& store, const QString& folder, const QString& defaultName)
{
    if (!folder.isEmpty())
    {
        store = folder;
        return;
    }
    QString path = CFileUtils::GetApplicationFolder() + defaultName;
    if (!QFileInfo::exists(path))
    {
        const QFileInfo link(path + QStringLiteral(".lnk"));
        if ((link.isSymLink() || link.isShortcut()) && link.exists())
            path = link.symLinkTarget();
    }
    store = CFileUtils::NormalizeFolderPath(path, true);
}

}  // namespace

// --- Links -----------------------------------------------------------------------------------

bool CDesktopLinks::OpenUrl(const QString& url)
{
    if (url.isEmpty())
        return false;
    return OpenParsedUrl(QUrl(url, QUrl::TolerantMode));
}

bool CDesktopLinks::OpenFileLink(const QString& link)
{
    if (link.isEmpty())
        return false;
    // Links are stored with either separator; '/' serves every platform.
    QString path = link;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1String("file"), Qt::CaseInsensitive))
        return OpenUrl(path);
    // A drive path becomes file:///C:/..., a path from the root file:///..., and a network path
    // //server/share/... becomes file://server/share/...
    return OpenParsedUrl(QUrl::fromLocalFile(path));
}

bool CDesktopLinks::SendEmail(const QString& address, const QString& subject, const QString& body)
{
    QString url = QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + subject;
    // The whole body is percent-encoded: a "#" would otherwise end the address's query and cut
    // the mail short, a "%" would be read as an escape and line breaks would be lost.
    const QString encodedBody = PercentEncode(body);
    if (!encodedBody.isEmpty())
        url += QStringLiteral("&body=") + encodedBody;
    return OpenUrl(url);
}

QString CDesktopLinks::PercentEncode(const QString& text)
{
    // The percent sign goes first, so that no escape is encoded a second time.
    static const std::array<std::pair<QChar, const char*>, 32> kEscapes = {{
        {u'%', "%25"},  {u'\t', "%09"}, {u'\n', "%0D%0A"}, {u' ', "%20"}, {u'!', "%21"}, {u'"', "%22"},
        {u'#', "%23"},  {u'$', "%24"},  {u'&', "%26"},     {u'\'', "%27"}, {u'(', "%28"}, {u')', "%29"},
        {u'*', "%2A"},  {u'+', "%2B"},  {u',', "%2C"},     {u'/', "%2F"}, {u':', "%3A"}, {u';', "%3B"},
        {u'<', "%3C"},  {u'=', "%3D"},  {u'>', "%3E"},     {u'?', "%3F"}, {u'@', "%40"}, {u'[', "%5B"},
        {u'\\', "%5C"}, {u']', "%5D"},  {u'^', "%5E"},     {u'`', "%60"}, {u'{', "%7B"}, {u'|', "%7C"},
        {u'}', "%7D"},  {u'~', "%7E"},
    }};
    QString result = text;
    for (const auto& [character, escape] : kEscapes)
        result.replace(character, QLatin1String(escape));
    return result;
}

// --- Help folders ----------------------------------------------------------------------------

void CDesktopLinks::SetHelpPath(const QString& folder)
{
    SetFolder(HelpFolder(), folder, QStringLiteral("help"));
}

void CDesktopLinks::SetQuickHelpPath(const QString& folder)
{
    SetFolder(QuickHelpFolder(), folder, QStringLiteral("QuickHelp"));
}

QString CDesktopLinks::GetHelpPath()
{
    if (HelpFolder().isEmpty())
        SetHelpPath(QString());
    return HelpFolder();
}

QString CDesktopLinks::GetQuickHelpPath()
{
    if (QuickHelpFolder().isEmpty())
        SetQuickHelpPath(QString());
    return QuickHelpFolder();
}
