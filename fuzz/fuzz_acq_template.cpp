// Fuzz target: the bytes as an acquisition template (".tem"), rewritten for a method as the batch
// system rewrites one (WriteAcquisitionTemplate: the method's channels marked read-only, the
// template's name and custom field set).  With bit 0x80 of the first byte the bytes are first
// embedded in the HEADER range of an FCS file of instrument software 6.7.1015, recovered from
// there (InspectCytometerVersion) and the recovered copy rewritten; the rest of the first byte
// chooses which of the method's channel lists is used.  A damaged or crafted template must be
// refused (false, no file written); a template that is rewritten must give a file that is itself
// a template the writer reads again.  The seeds are templates the writer itself wrote.
#include "FuzzSupport.h"

#include "batchsystem/AcquisitionTemplate.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// The method's channels and their labels, as the batch system passes them.
struct Method
{
    QStringList channels;
    QStringList labels;
};

const Method kMethods[] = {
    {{QStringLiteral("Y89Di"), QStringLiteral("Pr141Di"), QStringLiteral("Nd143Di")},
     {QStringLiteral("CD45"), QStringLiteral("CD3"), QStringLiteral("CD4")}},
    {{QStringLiteral("nd142di")}, {QStringLiteral("CD19")}},
    {{QStringLiteral("Ir191Di"), QStringLiteral("Ir193Di")}, {QStringLiteral("DNA1"), QStringLiteral("DNA2")}},
};

const QString kSource = QStringLiteral("source.tem");
const QString kWritten = QStringLiteral("Method Template.tem");

// What the writer makes of the template for the method; empty when it refuses.
QByteArray Rewritten(const QByteArray& source, const Method& method)
{
    const QString folder = zvfuzz::TempFolder();
    QFile::remove(folder + kWritten);
    zvfuzz::WriteTempFile(kSource, source);
    if (!WriteAcquisitionTemplate(QStringLiteral("run 7"), method.channels, method.labels, kSource, folder, kWritten,
                                  folder))
        return {};
    return zvfuzz::ReadFileBytes(folder + kWritten);
}

void WriteSeeds(const QString& folder)
{
    const QByteArray helios =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HeliosTemplate version=\"2\">\n <!-- settings -->\n"
        " <MassChannels><Label>CD45</Label><Mass>89</Mass><Element>Y</Element><ReadOnly>false</ReadOnly></MassChannels>\n"
        " <MassChannels><Label>CD3</Label><Mass>141</Mass><Element>Pr</Element><ReadOnly>false</ReadOnly></MassChannels>\n"
        " <MassChannels><Label>CD19</Label><Mass>142</Mass><Element>Nd</Element><ReadOnly>true</ReadOnly></MassChannels>\n"
        " <MassChannels><Label>CD4</Label><Mass>143</Mass><Element>Nd</Element><ReadOnly/></MassChannels>\n"
        " <Params><TemplateName>Old</TemplateName><Speed>300</Speed></Params>\n"
        " <CustomField><CustomFieldValue>none</CustomFieldValue></CustomField>\n</HeliosTemplate>\n";
    const QByteArray bare = "<HeliosTemplate><MassChannels><Label>DNA1</Label><Mass>191</Mass><Element>Ir</Element>"
                            "</MassChannels><Other a=\"1\">x &amp; y</Other><Params/></HeliosTemplate>";
    for (int i = 0; i < 2; ++i) {
        const QByteArray written = Rewritten(i == 0 ? helios : bare, kMethods[i == 0 ? 0 : 2]);
        if (written.isEmpty())
            std::fprintf(stderr, "zorvane fuzz: the template writer refused a seed\n");
        zvfuzz::WriteSeed(folder, i == 0 ? QStringLiteral("helios.tem") : QStringLiteral("bare.tem"),
                          QByteArray(1, char(i)) + written);
        zvfuzz::WriteSeed(folder, i == 0 ? QStringLiteral("helios-embedded.tem") : QStringLiteral("bare-embedded.tem"),
                          QByteArray(1, char(0x80 | i)) + written);
    }
    // Found by fuzzing: an "xml" instruction of NUL bytes, which the writer once wrote back as a
    // declaration it then refused.
    zvfuzz::WriteSeed(folder, QStringLiteral("xml-instruction-nul.tem"),
                      QByteArray("\x80<?xml\0\0\0\0?>\n", 13) + helios.mid(helios.indexOf('\n') + 1));
}

// An FCS-like file whose HEADER names the template's range (bytes 98 to 137) after a TEXT stand-in.
QByteArray EmbeddingFile(const QByteArray& templateBytes)
{
    QByteArray file = "FCS3.1    ";
    file.append(QByteArray(98 - file.size(), ' '));
    const qint64 first = 256;
    const qint64 last = first + templateBytes.size() - 1;
    file.append(QByteArray::number(first).rightJustified(20, ' '));
    file.append(QByteArray::number(last).rightJustified(20, ' '));
    file.append(QByteArray(first - file.size(), ' '));
    file.append(templateBytes);
    return file;
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const zvfuzz::InputScope input;
    const Method& method = kMethods[(data[0] & 0x7f) % std::size(kMethods)];
    QByteArray source = zvfuzz::InputBytes(data, size, 1);
    if (data[0] & 0x80) {
        QByteArray fileBytes = EmbeddingFile(source);
        QBuffer device(&fileBytes);
        QByteArray embedded;
        if (!InspectCytometerVersion(QStringLiteral("Helios 6.7.1015"), &device, embedded))
            return 0;
        if (embedded != source)
            zvfuzz::Finding("the embedded template came back other than it was put in");
        source = embedded;
    }
    const QByteArray written = Rewritten(source, method);
    if (written.isEmpty())
        return 0;
    // What the writer wrote is a template it reads again.
    if (Rewritten(written, method).isEmpty())
        zvfuzz::Finding("a rewritten template is refused when it is rewritten again");
    return 0;
}
