#pragma once
// The shared corpus of real FCS files, read in place (never copied into the project).
//
// Tests call CorpusDirOrSkip() first: it answers the corpus folder, or marks the test skipped
// with a message naming the folder when the corpus is absent.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zvtest {

// One row of MANIFEST.tsv: one data set, its values by column name ("file", "dataset",
// "datasets_in_file", "version", "$PAR", "$TOT", "delimiter", "notes" ...).
struct FcsCorpusRow
{
    QHash<QString, QString> values;
    QString Value(const QString& column) const { return values.value(column); }
};

// Where the corpus is looked for: the folder the build found beside the checkout, or the
// environment's ZORVANE_FCS_CORPUS when set (set empty, the corpus counts as absent).
QString FcsCorpusLocation();
// The corpus folder; empty when it does not exist.
QString FcsCorpusDir();
// The manifest rows in file order; empty when the corpus is absent.
QList<FcsCorpusRow> FcsCorpusManifest();
// The absolute path of a manifest file name.
QString FcsCorpusPath(const QString& file);
// The distinct files of the manifest, in manifest order.
QStringList FcsCorpusFiles();
// The smallest instrument file of the corpus: one list-mode data set of at least 1000 events,
// written by a named cytometer (a file as a batch meets it, not a reader's edge case).  An empty
// row when the corpus has none.
FcsCorpusRow SmallestInstrumentListModeFile();

}  // namespace zvtest

// Answers from the calling test (skipping it) when the corpus folder is absent.
#define ZV_REQUIRE_FCS_CORPUS()                                                                        \
    do {                                                                                               \
        if (zvtest::FcsCorpusDir().isEmpty())                                                          \
            GTEST_SKIP() << "FCS corpus not found at " << zvtest::FcsCorpusLocation().toStdString()                         \
                         << " (shared test data outside the project); corpus tests skipped";          \
    } while (false)
