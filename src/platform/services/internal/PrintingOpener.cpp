/*
 * Prints each address on a flushed line of its own and always reports success.
 */
#include "platform/services/internal/PrintingOpener.h"

#include <iostream>

namespace platform {

PrintingOpener::PrintingOpener() : out(std::cout) {}

bool PrintingOpener::Open(const std::string& address) {
    out << "OPEN " << address << '\n' << std::flush;
    return true;
}

} // namespace platform
