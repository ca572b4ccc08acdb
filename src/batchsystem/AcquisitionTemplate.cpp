#include "batchsystem/AcquisitionTemplate.h"

#include "Utilities/CReplacingFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QTextStream>
#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomDocument>

#include <memory>

namespace {

// Replaces the data of the element's first child node (an empty element stays empty).
void ReplaceText(const QDomElement& element, const QString& text)
{
    QDomNode first = element.firstChild();
    if (first.isCharacterData())
        first.toCharacterData().setData(text);
}

QString TextOf(const QDomElement& element)
{
    const QDomNode first = element.firstChild();
    return first.isCharacterData() ? first.toCharacterData().data() : QString();
}

// One HEADER offset field: 20 characters, blanks allowed around the digits; -1 when it is none.
qint64 ReadOffset(QIODevice* device, qint64 position)
{
    if (!device->seek(position))
        return -1;
    const QByteArray field = device->read(20);
    if (field.size() != 20)
        return -1;
    bool ok = false;
    const qint64 value = field.trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

}  // namespace

TemplateScan ScanAcquisitionTemplate(QIODevice* device)
{
    QXmlStreamReader reader(device);
    // As the document is built: prefixes are part of the names.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    const auto stopped = [&reader](CErrorCodes::ERROR_CODE code) {
        return TemplateScan{code, qMax<qint64>(reader.lineNumber(), 1), reader.columnNumber()};
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > kMaxTemplateNesting)
                return stopped(CErrorCodes::TemplateNestedTooDeeply);
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (reader.hasError())
        return stopped(CErrorCodes::TemplateNotWellFormed);
    return {};
}

bool WriteAcquisitionTemplate(const QString& customValue, const QStringList& channelNames, const QStringList& labels,
                              const QString& sourceFileName, const QString& sourceFolder, const QString& newFileName,
                              const QString& destinationFolder, TemplateScan* refusal)
{
    TemplateScan ignored;
    TemplateScan& outcome = refusal ? *refusal : ignored;
    outcome = {};
    const auto refuse = [&outcome](CErrorCodes::ERROR_CODE code) {
        outcome.code = code;
        return false;
    };
    if (channelNames.isEmpty() || labels.isEmpty() || channelNames.first().isEmpty() || labels.first().isEmpty())
        return false;
    QFile source(sourceFolder + sourceFileName);
    if (!source.exists())
        return refuse(CErrorCodes::FileDoesntExist);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return refuse(CErrorCodes::CannotBeOpened);
    // The stream scan first: the document is built only from a file it can be built from.
    const TemplateScan scan = ScanAcquisitionTemplate(&source);
    if (scan.code != CErrorCodes::NoError) {
        outcome = scan;
        return false;
    }
    if (!source.seek(0))
        return refuse(CErrorCodes::CannotBeOpened);
    QDomDocument document;
    if (!document.setContent(&source, false))
        return refuse(CErrorCodes::TemplateNotWellFormed);
    source.close();

    const QDomElement root = document.documentElement();
    for (QDomElement channel = root.firstChildElement(QStringLiteral("MassChannels")); !channel.isNull();
         channel = channel.nextSiblingElement(QStringLiteral("MassChannels"))) {
        const QDomElement label = channel.firstChildElement(QStringLiteral("Label"));
        const QDomElement mass = channel.firstChildElement(QStringLiteral("Mass"));
        const QDomElement element = channel.firstChildElement(QStringLiteral("Element"));
        if (label.isNull() || mass.isNull() || element.isNull())
            continue;
        const qsizetype k = labels.indexOf(TextOf(label));
        if (k < 0 || k >= channelNames.size())
            continue;
        const QString name = TextOf(element) + TextOf(mass) + QStringLiteral("Di");
        const QDomElement readOnly = channel.firstChildElement(QStringLiteral("ReadOnly"));
        if (channelNames[k].compare(name, Qt::CaseInsensitive) == 0 && !readOnly.isNull())
            ReplaceText(readOnly, QStringLiteral("true"));
    }
    const QDomElement params = root.firstChildElement(QStringLiteral("Params"));
    if (!params.isNull()) {
        QString name = newFileName;
        if (name.endsWith(QLatin1String(".tem")))
            name.chop(4);
        ReplaceText(params.firstChildElement(QStringLiteral("TemplateName")), name);
    }
    const QDomElement custom = root.firstChildElement(QStringLiteral("CustomField"));
    if (!custom.isNull())
        ReplaceText(custom.firstChildElement(QStringLiteral("CustomFieldValue")), customValue);

    QByteArray text;
    {
        QBuffer buffer(&text);
        buffer.open(QIODevice::WriteOnly);
        QTextStream stream(&buffer);
        stream.setEncoding(QStringConverter::Utf8);
        document.save(stream, 1);
        stream.flush();
    }
    // What is written must be a template that is read again: a source the document takes but
    // writes back in a form no reader takes (a processing instruction named "xml" that is no
    // declaration comes back as a broken declaration) is refused, and nothing is written.
    {
        QBuffer written(&text);
        written.open(QIODevice::ReadOnly | QIODevice::Text);
        const TemplateScan check = ScanAcquisitionTemplate(&written);
        if (check.code != CErrorCodes::NoError) {
            outcome = check;
            return false;
        }
        if (!QDomDocument().setContent(text, false))
            return refuse(CErrorCodes::TemplateNotWellFormed);
    }

    const std::unique_ptr<CReplacingFile> target = CReplacingFile::Create(destinationFolder + newFileName);
    if (!target->Open() || target->Device()->write(text) != text.size() || !target->Commit()) {
        outcome.writeFailure = target->DescribeFailure();
        return refuse(CErrorCodes::CannotBeWritten);
    }
    return true;
}

bool ParseCytometerVersion(const QString& cytometer, int& major, int& minor, int& patch)
{
    major = minor = patch = 0;
    const qsizetype dot = cytometer.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // The whole number in front of the dot: "Helios 10.1.2" is version 10.1.2.
    qsizetype start = dot;
    while (start > 0 && cytometer.at(start - 1).isDigit())
        --start;
    const QStringList parts = cytometer.mid(start).split(QLatin1Char('.'));
    if (parts.size() < 3)
        return false;
    major = parts[0].toInt();
    minor = parts[1].toInt();
    patch = parts[2].toInt();
    return true;
}

bool InspectCytometerVersion(const QString& cytometer, QIODevice* device, QByteArray& embedded)
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    if (!ParseCytometerVersion(cytometer, major, minor, patch))
        return false;
    const bool carriesTemplate =
        major > 6 || (major == 6 && minor > 7) || (major == 6 && minor == 7 && patch >= 1015);
    if (!carriesTemplate || !device)
        return false;

    const bool opened = !device->isOpen();
    if (opened && !device->open(QIODevice::ReadOnly))
        return false;
    const qint64 place = opened ? 0 : device->pos();
    const auto finish = [&](bool result) {
        if (opened)
            device->close();
        else
            device->seek(place);
        return result;
    };
    const qint64 first = ReadOffset(device, 98);
    const qint64 last = ReadOffset(device, 118);
    if (first <= 0 || last <= first || last >= device->size() || last - first + 1 > kMaxEmbeddedTemplateBytes)
        return finish(false);
    if (!device->seek(first))
        return finish(false);
    QByteArray bytes = device->read(last - first + 1);
    if (bytes.size() != last - first + 1)
        return finish(false);
    embedded = std::move(bytes);
    return finish(true);
}
