#include "StateModel/Wizard/MassCytometerRange.h"

#include <cmath>

namespace zv::wizard {

std::optional<double> MassCytometerMaxRange(double linearValue)
{
    if (!std::isfinite(linearValue))
        return std::nullopt;
    constexpr double kLimit = 2147483648.0;
    double range = 8192.0;
    if (linearValue > 4096.0) {
        while (linearValue > range * 0.5) {
            if (range >= kLimit)
                return std::nullopt;
            range *= 2.0;
        }
    }
    return range;
}

}  // namespace zv::wizard
