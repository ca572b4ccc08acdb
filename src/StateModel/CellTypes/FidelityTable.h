#pragma once
// The rows of a fidelity analysis and their text file, free of the object tree.
//
// A fidelity analysis runs the model once for every subset of a cell type's candidate profiles;
// combination i switches candidate k on when bit k of i is set (bit 0 is the first candidate).
// Each run gives one row: how many candidates were on, their abbreviations in candidate order
// (each followed by one blank), and the cell type's state-index fidelity and reduced chi-square.
// Rows are shown and written in ascending order of the fidelity value, ties in run order.
//
// The file is tab-delimited with CR LF line ends: the header "Num Markers", "Markers",
// "%Fidelity Index", "RCS" each followed by a TAB, then one line per row with its four fields
// separated by TABs (numbers in general format, 6 significant digits).

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zv::fidelity {

// Up to this many candidates the analysis runs without asking; above kMaxCandidates it is refused
// (2^16 runs of the whole packet is already far beyond an interactive wait).
inline constexpr qint32 kAskAboveCandidates = 8;
inline constexpr qint32 kMaxCandidates = 16;

struct Row
{
    qint32 markers = 0;
    QString names;
    double fidelity = 0.0;
    double rcs = 0.0;
};

// The abbreviations of the candidates combination switches on, each followed by a blank, and
// their count.
QString MarkersText(const QStringList& abbreviations, quint32 combination, qint32* count = nullptr);
// The four cell texts of a row.
QStringList CellTexts(const Row& row);
// Stable ascending sort on the fidelity value.
void SortByFidelity(QList<Row>& rows);
// The whole file.
QByteArray FileText(const QList<Row>& rows);
// The folder the save dialog starts in: the path itself or its nearest existing ancestor folder,
// else the fallback; always ending in "/".
QString NearestExistingFolder(const QString& path, const QString& fallback);

}  // namespace zv::fidelity
