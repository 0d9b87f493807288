/*
 * Prints each address to the stream, std::cout by default, and flushes so readers see it
 * immediately.
 */
#include "platform/services/internal/PrintingOpener.h"

#include <iostream>

namespace platform {

PrintingOpener::PrintingOpener() : out(std::cout) {}

void PrintingOpener::Open(const std::string& address) {
    out << "OPEN " << address << '\n' << std::flush;
}

} // namespace platform
