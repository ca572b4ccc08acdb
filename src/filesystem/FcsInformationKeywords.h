#pragma once
// Which keywords of a data set become information units, and how many the keyword table lists.
//
// Every keyword of a list becomes a unit of the "FCS Keywords" section, which the reports, the
// batch and the scripts read by name.  A unit is a persisted object, so a list of a million
// keywords would cost gigabytes and a minute to open; the units are therefore kept to
// kMostInformationKeywords per list.  Up to that many every keyword is a unit, as for any file an
// instrument writes.  Beyond it the standard keywords (those whose name starts with "$") are
// taken first, in list order, then the others in list order, until the most is reached; the
// rest are left out, and the section says how many with kKeywordsLeftOutUnit.  The keyword
// table of the main window makes an object and a row per keyword, so a list longer than
// kMostTableKeywords is told there in a label rather than listed.
#include <QtCore/QStringList>

namespace zv::fcs {

// The most keywords of one list that become information units: every keyword of a file of
// thousands of parameters, at some hundreds of megabytes and a second or two to open.
inline constexpr qsizetype kMostInformationKeywords = 50000;

// The most keywords of one list that the main window's keyword table lists, a row and a keyword
// object each (some seconds and hundreds of megabytes at the most); a longer list is told in a
// label there instead.
inline constexpr qint32 kMostTableKeywords = 50000;

// The name of the unit that counts the keywords of a data set left out of the information.
inline constexpr const char* kKeywordsLeftOutUnit = "Keywords Not Shown";

// The names of the list (in list order) that become units, as above; all of them when there are
// no more than `most`, none for a most below 1.
QStringList InformationKeywordNames(const QStringList& names, qsizetype most = kMostInformationKeywords);

}  // namespace zv::fcs
