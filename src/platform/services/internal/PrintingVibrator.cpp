/*
 * Prints one flushed line per vibration, to std::cout unless given another stream.
 */
#include "platform/services/internal/PrintingVibrator.h"

#include <iostream>

namespace platform {

PrintingVibrator::PrintingVibrator() : out(std::cout) {}

void PrintingVibrator::Vibrate() {
    out << "VIBRATE\n" << std::flush;
}

} // namespace platform
