#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace service {

// Keeps secret codes out of text bound for a log, wherever a request put them. The text is cut into
// pieces at the characters that separate the parts of an address (/ ? & = # ; ,), and a piece is
// secret when, percent-decoded and in any letter case, it holds a code with a few characters changed,
// added or dropped (one in five), or any stretch of a third of a code (at least 4 characters): a near
// miss says almost as much about a code as the code itself.
class CodeRedactor {
  public:
    // `secrets`: the codes to hide. `shown`: words always shown as they are (public codes, route names),
    // since they are no secret however much they look like one.
    CodeRedactor(const std::vector<std::string>& secrets, const std::vector<std::string>& shown);

    // Whether the piece holds, or nearly holds, one of the codes.
    bool Secret(std::string_view piece) const;

    // The text with each secret piece replaced by "[redacted]".
    std::string Redact(std::string_view text) const;

  private:
    struct Code {
        std::string text; // in lower case
        int edits;        // changes that still make a near miss
        int stretch;      // the shortest shared stretch that counts as a piece of it
    };

    std::vector<Code> codes;
    std::vector<std::string> shown;
};

} // namespace service
