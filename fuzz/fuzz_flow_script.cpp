// Feeds arbitrary text to the flow-script parser: it never crashes, every step it accepts
// writes back as one line that parses to the same step, and what it would print carries no
// control character.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/flow_script_parser.h"

namespace {

void requirePrintable(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7f || (c == 0xc2 && next >= 0x80 && next < 0xa0)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const curbside::ParsedFlowScript script = curbside::parseFlowScript(text);
    for (const curbside::FlowLine& line : script.lines) {
        if (!line.isStep) {
            requirePrintable(curbside::printable(line.error));
            continue;
        }
        const std::string again = curbside::formatFlowStep(line.step);
        if (again.find('\n') != std::string::npos) std::abort();
        const curbside::FlowLine reread = curbside::parseFlowLine(again, line.number);
        if (!reread.isStep || !(reread.step == line.step)) std::abort();
    }
    return 0;
}
