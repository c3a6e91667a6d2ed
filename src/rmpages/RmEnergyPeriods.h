#pragma once
// The periods a line of the energy display can cover, each with its code in the device.

#include <cstdint>

#include "rmpages/RmEnergyTexts.h"

namespace rm_energy_period {

struct Period {
    int text;
    std::int32_t code;
};

// Every period a consumption or cost line offers.
inline constexpr Period kAll[] = {{rm_energy_text::kHour, 9},
                                  {rm_energy_text::k24Hours, 0},
                                  {rm_energy_text::kSinceMidnight, 1},
                                  {rm_energy_text::k7Days, 2},
                                  {rm_energy_text::kSinceWeekStart, 3},
                                  {rm_energy_text::k30Days, 4},
                                  {rm_energy_text::kSinceMonthStart, 5},
                                  {rm_energy_text::kSinceYearStart, 6},
                                  {rm_energy_text::kTotalEnergy, 7},
                                  {rm_energy_text::kAllTime, 8}};
// The periods a forecast line offers.
inline constexpr Period kForecast[] = {{rm_energy_text::k30Days, 4}, {rm_energy_text::k1Year, 10}};

}  // namespace rm_energy_period
