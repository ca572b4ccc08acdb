#include "filesystem/FcsInformationKeywords.h"

#include <vector>

namespace zv::fcs {

QStringList InformationKeywordNames(const QStringList& names, qsizetype most)
{
    if (names.size() <= most)
        return names;
    if (most < 1)
        return {};
    // Marks the names taken, standard ones first, then gives them in list order.
    std::vector<bool> taken(std::size_t(names.size()), false);
    qsizetype count = 0;
    for (const bool standard : {true, false}) {
        for (qsizetype i = 0; i < names.size() && count < most; ++i) {
            if (!taken[std::size_t(i)] && names[i].startsWith(QLatin1Char('$')) == standard) {
                taken[std::size_t(i)] = true;
                ++count;
            }
        }
    }
    QStringList chosen;
    chosen.reserve(count);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (taken[std::size_t(i)])
            chosen.append(names[i]);
    return chosen;
}

}  // namespace zv::fcs
