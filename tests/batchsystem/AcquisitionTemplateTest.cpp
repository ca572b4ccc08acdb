// Rewriting acquisition templates for a method and recovering the one embedded in FCS files.

#include "batchsystem/AcquisitionTemplate.h"

#include "ErrorHandling/CAllErrors.h"
#include "support/FcsFixture.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

namespace {

const char kTemplate[] = R"(<?xml version="1.0" encoding="utf-8"?>
<HeliosTemplate version="2">
 <!-- instrument settings -->
 <MassChannels><Label>CD45</Label><Mass>89</Mass><Element>Y</Element><ReadOnly>false</ReadOnly></MassChannels>
 <MassChannels><Label>CD3</Label><Mass>141</Mass><Element>Pr</Element><ReadOnly>false</ReadOnly></MassChannels>
 <MassChannels><Label>CD19</Label><Mass>142</Mass><Element>Nd</Element><ReadOnly>true</ReadOnly></MassChannels>
 <MassChannels><Label>CD4</Label><Mass>143</Mass><Element>Nd</Element><ReadOnly>false</ReadOnly></MassChannels>
 <Params><TemplateName>Old</TemplateName><Speed>300</Speed></Params>
 <CustomField><CustomFieldValue>none</CustomFieldValue></CustomField>
</HeliosTemplate>
)";

class AcquisitionTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        Write("Source.tem", kTemplate);
    }
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QDomDocument Read(const QString& name)
    {
        QFile file(folder + name);
        QDomDocument document;
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(document.setContent(&file, false));
        return document;
    }
    // The source document with the given changes made by hand.
    QDomDocument Expected(const QStringList& readOnlyLabels, const QString& templateName, const QString& custom)
    {
        QDomDocument document;
        document.setContent(QByteArray(kTemplate), false);
        const QDomElement root = document.documentElement();
        for (QDomElement c = root.firstChildElement("MassChannels"); !c.isNull();
             c = c.nextSiblingElement("MassChannels")) {
            if (readOnlyLabels.contains(c.firstChildElement("Label").text()))
                c.firstChildElement("ReadOnly").firstChild().toText().setData("true");
        }
        if (!templateName.isNull())
            root.firstChildElement("Params").firstChildElement("TemplateName").firstChild().toText().setData(templateName);
        if (!custom.isNull())
            root.firstChildElement("CustomField").firstChildElement("CustomFieldValue").firstChild().toText().setData(custom);
        return document;
    }
    bool Run(const QStringList& channels, const QStringList& labels, const QString& newName = "Method A.tem")
    {
        return WriteAcquisitionTemplate("Method A", channels, labels, "Source.tem", folder, newName, folder);
    }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(AcquisitionTemplateTest, MarksTheMethodsChannelsAndNamesTheTemplate)
{
    struct Case
    {
        const char* what;
        QStringList channels;
        QStringList labels;
        QStringList readOnly;  // labels whose channel ends read-only, besides CD19 which already is
    };
    const Case cases[] = {
        {"label and channel match", {"Y89Di", "Pr141Di"}, {"CD45", "CD3"}, {"CD45", "CD3"}},
        {"the paired channel differs", {"Y89Di", "Nd150Di"}, {"CD45", "CD3"}, {"CD45"}},
        {"channel case is ignored", {"y89di"}, {"CD45"}, {"CD45"}},
        {"label case counts", {"Y89Di"}, {"cd45"}, {}},
        {"the first of a doubled label decides", {"Nd150Di", "Y89Di"}, {"CD45", "CD45"}, {}},
        {"a label without a paired channel", {"Y89Di"}, {"CD45", "CD3"}, {"CD45"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(c.channels, c.labels)) << c.what;
        const QDomDocument written = Read("Method A.tem");
        const QDomDocument expected = Expected(c.readOnly + QStringList{"CD19"}, "Method A", "Method A");
        EXPECT_EQ(written.toString(1), expected.toString(1)) << c.what;
    }
}

TEST_F(AcquisitionTemplateTest, TemplateNameLosesOnlyALowerCaseEnding)
{
    ASSERT_TRUE(Run({"Y89Di"}, {"CD45"}, "Run.TEM"));
    EXPECT_EQ(Read("Run.TEM").documentElement().firstChildElement("Params").firstChildElement("TemplateName").text(),
              "Run.TEM");
    ASSERT_TRUE(Run({"Y89Di"}, {"CD45"}, "Run.tem"));
    EXPECT_EQ(Read("Run.tem").documentElement().firstChildElement("Params").firstChildElement("TemplateName").text(),
              "Run");
}

TEST_F(AcquisitionTemplateTest, MissingSectionsAndEmptyElementsAreLeftAlone)
{
    Write("Source.tem", "<HeliosTemplate><MassChannels><Label>CD45</Label><Mass>89</Mass><Element>Y</Element>"
                        "<ReadOnly/></MassChannels><Other a=\"1\">x</Other></HeliosTemplate>");
    ASSERT_TRUE(Run({"Y89Di"}, {"CD45"}));
    QDomDocument expected;
    expected.setContent(QByteArray("<HeliosTemplate><MassChannels><Label>CD45</Label><Mass>89</Mass>"
                                   "<Element>Y</Element><ReadOnly/></MassChannels><Other a=\"1\">x</Other>"
                                   "</HeliosTemplate>"));
    EXPECT_EQ(Read("Method A.tem").toString(1), expected.toString(1));
}

TEST_F(AcquisitionTemplateTest, RefusesWithoutTouchingAnyFile)
{
    Write("Method A.tem", "keep me");
    struct Case
    {
        const char* what;
        QStringList channels;
        QStringList labels;
        const char* source;
    };
    const Case cases[] = {
        {"no channels", {}, {"CD45"}, "Source.tem"},
        {"no labels", {"Y89Di"}, {}, "Source.tem"},
        {"an empty first channel", {"", "Y89Di"}, {"CD45", "CD3"}, "Source.tem"},
        {"an empty first label", {"Y89Di"}, {""}, "Source.tem"},
        {"a missing source", {"Y89Di"}, {"CD45"}, "Missing.tem"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WriteAcquisitionTemplate("Method A", c.channels, c.labels, c.source, folder, "Method A.tem",
                                              folder))
            << c.what;
    }
    Write("Broken.tem", "<HeliosTemplate><MassChannels>");
    EXPECT_FALSE(WriteAcquisitionTemplate("Method A", {"Y89Di"}, {"CD45"}, "Broken.tem", folder, "Method A.tem", folder));
    EXPECT_FALSE(WriteAcquisitionTemplate("Method A", {"Y89Di"}, {"CD45"}, "Source.tem", folder + "no/such/",
                                          "Method A.tem", folder + "no/such/"));
    QFile kept(folder + "Method A.tem");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

// An FCS file written by the fixture, with the template appended after the data set and its
// offsets written into HEADER bytes 98 to 137.
QByteArray FileWithTemplate(const QByteArray& embedded, qint64* first, qint64* last)
{
    zvtest::FcsDataSetPlan plan;
    plan.textStart = 256;
    plan.keywords = {{"$CYT", "Helios"}, {"$PAR", "1"}, {"$TOT", "1"}, {"$MODE", "L"}, {"$DATATYPE", "I"},
                     {"$BYTEORD", "1,2"}, {"$P1B", "16"}, {"$P1R", "1024"}, {"$P1N", "Y89Di"}, {"$P1E", "0,0"}};
    plan.data = QByteArray(2, '\x01');
    plan.trailer = embedded;
    QByteArray bytes = zvtest::FcsFixture::Build(plan);
    *first = bytes.size() - embedded.size();
    *last = bytes.size() - 1;
    return bytes;
}

void PutOffsets(QByteArray& bytes, qint64 first, qint64 last)
{
    bytes.replace(98, 20, QByteArray::number(first).rightJustified(20, ' '));
    bytes.replace(118, 20, (" " + QByteArray::number(last)).leftJustified(20, ' '));
}

TEST(InspectCytometerVersion, ReadsTheEmbeddedTemplateOfNewerSoftware)
{
    const QByteArray embedded = "<HeliosTemplate><Params/></HeliosTemplate>";
    qint64 first = 0;
    qint64 last = 0;
    QByteArray bytes = FileWithTemplate(embedded, &first, &last);
    ASSERT_EQ(bytes.mid(first), embedded);
    PutOffsets(bytes, first, last);
    struct Case
    {
        const char* cytometer;
        bool read;
    };
    const Case cases[] = {
        {"Helios 6.7.1014", false}, {"Helios 6.7.1015", true}, {"Helios 7.0.0", true},   {"Helios 6.8.0", true},
        {"Helios 5.9.9999", false}, {"Helios 10.1.2", true},   {"Helios 6.7", false},    {"Helios", false},
        {"", false},                {"CyTOF 1.0.1", false},
    };
    for (const Case& c : cases) {
        QBuffer device(&bytes);
        QByteArray out = "unchanged";
        EXPECT_EQ(InspectCytometerVersion(c.cytometer, &device, out), c.read) << c.cytometer;
        EXPECT_EQ(out, c.read ? embedded : QByteArray("unchanged")) << c.cytometer;
        EXPECT_FALSE(device.isOpen()) << c.cytometer;
    }
}

TEST(InspectCytometerVersion, MajorVersionIsTheWholeNumber)
{
    int major = 0, minor = 0, patch = 0;
    ASSERT_TRUE(ParseCytometerVersion("Helios 10.1.2", major, minor, patch));
    EXPECT_EQ(QList<int>({major, minor, patch}), QList<int>({10, 1, 2}));
    ASSERT_TRUE(ParseCytometerVersion("Helios 6.x.1015", major, minor, patch));
    EXPECT_EQ(QList<int>({major, minor, patch}), QList<int>({6, 0, 1015}));
}

TEST(InspectCytometerVersion, RefusesOffsetsOutsideTheFile)
{
    const QByteArray embedded(100, 'T');
    qint64 first = 0;
    qint64 last = 0;
    const QByteArray good = FileWithTemplate(embedded, &first, &last);
    struct Case
    {
        const char* what;
        qint64 first;
        qint64 last;
    };
    const Case cases[] = {
        {"first 0", 0, last},
        {"last 0", first, 0},
        {"last equal to first", first, first},
        {"last before first", first, first - 1},
        {"last at the size", first, good.size()},
        {"last far past the end", first, 99999999999},
        {"negative first", -5, last},
        {"longer than the cap", 1, kMaxEmbeddedTemplateBytes + 1},
    };
    for (const Case& c : cases) {
        QByteArray bytes = good;
        PutOffsets(bytes, c.first, c.last);
        QByteArray out;
        QBuffer device(&bytes);
        EXPECT_FALSE(InspectCytometerVersion("Helios 7.0.0", &device, out)) << c.what;
        EXPECT_TRUE(out.isEmpty()) << c.what;
        EXPECT_FALSE(device.isOpen()) << c.what;
    }
    // Fields that are no numbers.
    QByteArray bytes = good;
    bytes.replace(98, 20, QByteArray(20, 'x'));
    QBuffer device(&bytes);
    QByteArray out;
    EXPECT_FALSE(InspectCytometerVersion("Helios 7.0.0", &device, out));
    // A file shorter than the HEADER fields.
    QByteArray tiny = "FCS3.0";
    QBuffer small(&tiny);
    EXPECT_FALSE(InspectCytometerVersion("Helios 7.0.0", &small, out));
    EXPECT_FALSE(InspectCytometerVersion("Helios 7.0.0", nullptr, out));
}

TEST(InspectCytometerVersion, AnOpenDeviceStaysOpenAtItsPlace)
{
    const QByteArray embedded = "<t/>";
    qint64 first = 0;
    qint64 last = 0;
    QByteArray bytes = FileWithTemplate(embedded, &first, &last);
    PutOffsets(bytes, first, last);
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    ASSERT_TRUE(device.seek(10));
    QByteArray out;
    EXPECT_TRUE(InspectCytometerVersion("Helios 7.0.0", &device, out));
    EXPECT_EQ(out, embedded);
    EXPECT_TRUE(device.isOpen());
    EXPECT_EQ(device.pos(), 10);
}

// A template with one channel and, after it, a chain of elements that takes the nesting to the
// given depth (the root is level 1 on line 2, level L opens on line L + 1).
QByteArray NestedTemplate(int depth)
{
    QByteArray bytes = "<?xml version=\"1.0\"?>\n<HeliosTemplate><MassChannels><Label>CD45</Label><Mass>89</Mass>"
                       "<Element>Y</Element><ReadOnly>false</ReadOnly></MassChannels>\n";
    bytes.reserve(qsizetype(depth) * 8 + 256);
    for (int level = 2; level <= depth; ++level)
        bytes += "<a>\n";
    for (int level = 2; level <= depth; ++level)
        bytes += "</a>";
    bytes += "</HeliosTemplate>\n";
    return bytes;
}

// Entities of ten references each, nine levels deep: a billion copies once expanded.
QByteArray Laughs()
{
    QByteArray bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE t [\n<!ENTITY e0 \"lol\">\n";
    for (int level = 1; level < 10; ++level)
        bytes += "<!ENTITY e" + QByteArray::number(level) + " \""
                 + QByteArray("&e" + QByteArray::number(level - 1) + ";").repeated(10) + "\">\n";
    return bytes + "]>\n<HeliosTemplate><Params><TemplateName>&e9;</TemplateName></Params></HeliosTemplate>\n";
}

TEST_F(AcquisitionTemplateTest, DeepOrBrokenTemplatesAreRefusedBeforeAnythingIsBuilt)
{
    struct Case
    {
        const char* what;
        QByteArray source;
        CErrorCodes::ERROR_CODE code;
        qint64 line;  // where the refusal points; 0: not checked
    };
    const Case cases[] = {
        {"at the limit", NestedTemplate(kMaxTemplateNesting), CErrorCodes::NoError, 0},
        {"one level past the limit", NestedTemplate(kMaxTemplateNesting + 1), CErrorCodes::TemplateNestedTooDeeply,
         kMaxTemplateNesting + 2},
        {"5 000 deep", NestedTemplate(5000), CErrorCodes::TemplateNestedTooDeeply, kMaxTemplateNesting + 2},
        {"1 000 000 deep", NestedTemplate(1000000), CErrorCodes::TemplateNestedTooDeeply, kMaxTemplateNesting + 2},
        {"cut short", QByteArray(kTemplate).left(200), CErrorCodes::TemplateNotWellFormed, 0},
        {"entities that expand a billion times", Laughs(), CErrorCodes::TemplateNotWellFormed, 0},
        {"no XML", "keep me", CErrorCodes::TemplateNotWellFormed, 0},
        // Found by fuzzing: an "xml" instruction that is no declaration is taken, but written back
        // as a declaration no reader takes.
        {"an xml instruction of NUL bytes", QByteArray("<?xml\0\0\0\0?>\n", 12) + QByteArray(kTemplate).mid(QByteArray(kTemplate).indexOf('\n') + 1),
         CErrorCodes::TemplateNotWellFormed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("Method A.tem", "the old template");
        Write("Deep.tem", c.source);
        TemplateScan refusal;
        refusal.code = CErrorCodes::KeywordReadError;
        QElapsedTimer clock;
        clock.start();
        const bool written = WriteAcquisitionTemplate("Method A", {"Y89Di"}, {"CD45"}, "Deep.tem", folder,
                                                      "Method A.tem", folder, &refusal);
        EXPECT_LT(clock.elapsed(), 2000) << "refused from the first levels past the limit";
        EXPECT_EQ(written, c.code == CErrorCodes::NoError);
        EXPECT_EQ(refusal.code, c.code);
        if (c.line > 0) {
            EXPECT_EQ(refusal.line, c.line);
        }
        QFile target(folder + "Method A.tem");
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        const QByteArray now = target.readAll();
        if (written) {
            QDomDocument document;
            ASSERT_TRUE(document.setContent(now, false));
            QDomElement deepest = document.documentElement();
            int depth = 1;
            for (QDomElement next = deepest.firstChildElement("a"); !next.isNull(); next = next.firstChildElement("a"))
                deepest = next, ++depth;
            EXPECT_EQ(depth, kMaxTemplateNesting) << "the nesting is written back whole";
            EXPECT_EQ(document.documentElement().firstChildElement("MassChannels").firstChildElement("ReadOnly").text(),
                      "true");
        } else {
            EXPECT_EQ(now, QByteArray("the old template")) << "the old file stays";
        }
    }
}

TEST_F(AcquisitionTemplateTest, EveryRefusalIsACodeTheErrorTableExplains)
{
    CAllErrors table;
    table.CreateChildren();
    Write("Deep.tem", NestedTemplate(kMaxTemplateNesting + 1));
    Write("Broken.tem", "<HeliosTemplate><MassChannels>");
    struct Case
    {
        const char* what;
        QString source;
        QString destination;
        CErrorCodes::ERROR_CODE code;
        QString says;  // part of the table's message
    };
    const Case cases[] = {
        {"a missing source", "Missing.tem", folder, CErrorCodes::FileDoesntExist, "File does not exist."},
        {"no well-formed XML", "Broken.tem", folder, CErrorCodes::TemplateNotWellFormed, "no well-formed XML"},
        {"too deep", "Deep.tem", folder, CErrorCodes::TemplateNestedTooDeeply,
         QStringLiteral("more than %1 levels deep").arg(kMaxTemplateNesting)},
        {"a folder that cannot be written", "Source.tem", folder + "no/such/", CErrorCodes::CannotBeWritten,
         "File cannot be written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateScan refusal;
        EXPECT_FALSE(WriteAcquisitionTemplate("Method A", {"Y89Di"}, {"CD45"}, c.source, folder, "Method A.tem",
                                              c.destination, &refusal));
        EXPECT_EQ(refusal.code, c.code);
        QString title;
        QString text;
        table.ComposeMessage(refusal.code, c.source, QString(), &title, &text);
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    }
}

TEST_F(AcquisitionTemplateTest, TheFoundDeepTemplateIsRefused)
{
    const QString path = QStringLiteral(ZORVANE_FCS_CORPUS "/../hostile-inputs/acqtemplate-deep5000.tem");
    if (!QFile::exists(path))
        GTEST_SKIP() << path.toStdString() << " is absent";
    ASSERT_TRUE(QFile::copy(path, folder + "Found.tem"));
    TemplateScan refusal;
    EXPECT_FALSE(WriteAcquisitionTemplate("Method A", {"Y89Di"}, {"CD45"}, "Found.tem", folder, "Method A.tem", folder,
                                          &refusal));
    EXPECT_EQ(refusal.code, CErrorCodes::TemplateNestedTooDeeply);
    EXPECT_GT(refusal.line, 0);
    EXPECT_FALSE(QFile::exists(folder + "Method A.tem"));
}

}  // namespace
