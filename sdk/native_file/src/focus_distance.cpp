/*
 * Turns a focus step into a distance by scanning a table of step bands, each of which holds until
 * the next one starts.
 */
#include <array>

#include "tarq_picture_header.h"

namespace {

// First focus step of each distance band, nearest band last.
struct FocusBand {
    uint16_t firstStep;
    uint16_t millimetres;
};

// First steps must stay ascending, because the scan stops at the first one above the focus step.
constexpr std::array<FocusBand, 40> kFocusBands{{
    {0, 8200},   {120, 6700}, {121, 6200}, {122, 5700}, {123, 5400}, {124, 5000}, {125, 4800},
    {126, 4500}, {127, 4200}, {128, 4000}, {129, 3800}, {130, 3700}, {131, 3600}, {132, 3400},
    {133, 3200}, {134, 3100}, {135, 3000}, {136, 2900}, {137, 2800}, {138, 2700}, {139, 2600},
    {140, 2500}, {141, 2400}, {143, 2300}, {144, 2200}, {146, 2100}, {147, 2000}, {149, 1900},
    {152, 1800}, {154, 1700}, {157, 1600}, {160, 1500}, {164, 1400}, {168, 1300}, {173, 1200},
    {178, 1100}, {184, 1000}, {192, 900},  {202, 800},  {213, 700},
}};

}  // namespace

uint32_t TarqFocusDistance(uint32_t focusStep) {
    uint32_t millimetres = kFocusBands[0].millimetres;
    // Step 142 passes the band at 141, stops at 143 and gives 2400; steps from 213 up run off the
    // end and give 700.
    for (const FocusBand& band : kFocusBands) {
        if (focusStep < band.firstStep) break;
        millimetres = band.millimetres;
    }
    return millimetres;
}
