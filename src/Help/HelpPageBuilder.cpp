#include "Help/HelpPageBuilder.h"

#include <QtCore/QCoreApplication>

namespace {

QString PageTitle(const QString& name, int kind)
{
    switch (kind) {
    case kDialogHelpPage:
        return QStringLiteral("Help for ") + name;
    case kPropertyHelpPage:
        return QStringLiteral("Properties for ") + name;
    default:
        return name;
    }
}

}  // namespace

QString BuildPropertyHelpPage(const QString& name, int kind)
{
    const QString title = PageTitle(name, kind);
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title>")
           + QStringLiteral("<basefont face=\"Tahoma,Arial,Helvetica\">")
           + QStringLiteral("</head><body style=\" font-family:'Tahoma,Arial,Helvetica'; font-size: medium; "
                            "font-style:normal;\">")
           + QStringLiteral("<h1>") + title + QStringLiteral("</h1>") + HtmlBox(QStringLiteral(" "));
}

QString HtmlDescription(const QString& text)
{
    return QStringLiteral("<h2>Description:</h2><p>") + text + QStringLiteral("</p>") + HtmlBox(QStringLiteral(" "));
}

QString HtmlHeading(const QString& text)
{
    return QStringLiteral("<h3>") + text + QStringLiteral("</h3>");
}

QString HtmlPropertyEntry(const QString& name, const QString& text, bool readOnly)
{
    QString entry = QStringLiteral("<p><b>") + name;
    if (readOnly)
        entry += QCoreApplication::translate("CHelpEditor", " (Read only)");
    return entry + QStringLiteral("</b><br>") + text + QStringLiteral("</p>");
}

QString HtmlBox(const QString& label)
{
    return HtmlTableStart(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("100%"))
           + HtmlTableRow(label, QStringLiteral("#F0F0FF")) + QStringLiteral("</table>");
}

QString HtmlTableStart(const QString& border, const QString& cellSpacing, const QString& width)
{
    return QStringLiteral("<table border=") + border + QStringLiteral(" cellspacing=") + cellSpacing
           + QStringLiteral(" width=") + width + QStringLiteral(">");
}

QString HtmlTableRow(const QString& label, const QString& color)
{
    return QStringLiteral("<tr><td valign=top width=20% bgcolor=\"") + color + QStringLiteral("\"><b>") + label
           + QStringLiteral("</b></td><td valign=top width=80% bgcolor=\"") + color
           + QStringLiteral("\"> </td></tr>");
}
