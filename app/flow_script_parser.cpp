// flow_script_parser — the step table, the tokenizer and the checks of each argument.
#include "app/flow_script_parser.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace curbside {

namespace {

// How an argument is read:
//   N a name (any word)   f a finite number     p a finite number >= 0
//   i an int32 >= 0       v an int32, or a finite number when it holds a '.'
struct Form {
    const char* usage;  // as the README writes it; the last words name the arguments
    FlowStepKind kind;
    const char* args;  // one letter per argument, in order
};

// Forms that share a verb are told apart by their word count and then by their fixed words, so no
// two may agree in both: "tap X Y" has three words, "tap NAME" two. Each usage needs single spaces
// and exactly one closing word per letter of its args, because the split counts on it.
// formatFlowStep takes the first row of a kind, so a kind belongs in one row only.
constexpr Form kForms[] = {
    {"press NAME", FlowStepKind::Press, "N"},
    {"tap X Y", FlowStepKind::TapPoint, "ff"},
    {"tap NAME", FlowStepKind::TapName, "N"},
    {"key down KEY", FlowStepKind::KeyDown, "N"},
    {"key up KEY", FlowStepKind::KeyUp, "N"},
    {"axis NAME VALUE", FlowStepKind::Axis, "Nf"},
    {"wait SECONDS", FlowStepKind::WaitReal, "p"},
    {"wait game SECONDS", FlowStepKind::WaitGame, "p"},
    {"wait until active NAME SECONDS", FlowStepKind::WaitUntilActive, "Np"},
    {"frames N", FlowStepKind::Frames, "i"},
    {"set KEY VALUE", FlowStepKind::Set, "Nv"},
    {"place NAME X Y Z YAW", FlowStepKind::Place, "Nffff"},
    {"call NAME TYPE OPERATION", FlowStepKind::Call, "NNN"},
    {"low memory", FlowStepKind::LowMemory, ""},
    {"expect active NAME", FlowStepKind::ExpectActive, "N"},
    {"expect inactive NAME", FlowStepKind::ExpectInactive, "N"},
    {"expect text NAME TEXT", FlowStepKind::ExpectText, "NN"},
    {"expect key KEY VALUE", FlowStepKind::ExpectKey, "Nv"},
    {"expect scene NAME", FlowStepKind::ExpectScene, "N"},
    {"expect speed below KMH", FlowStepKind::ExpectSpeedBelow, "p"},
    {"expect speed above KMH", FlowStepKind::ExpectSpeedAbove, "p"},
    {"expect position NAME X Y Z TOLERANCE", FlowStepKind::ExpectPosition, "Nfffp"},
    {"expect above NAME Y", FlowStepKind::ExpectAbove, "Nf"},
    {"expect timescale VALUE", FlowStepKind::ExpectTimescale, "p"},
    {"expect played NAME", FlowStepKind::ExpectPlayed, "N"},
    {"expect not played NAME", FlowStepKind::ExpectNotPlayed, "N"},
    {"expect camera target NAME", FlowStepKind::ExpectCameraTarget, "N"},
    {"expect ad KIND", FlowStepKind::ExpectAd, "N"},
};

// A form with its usage split into words once: the fixed words, then one per argument.
struct SplitForm {
    const Form* form;
    // Views into the usage literals of kForms, which live as long as the program, so nothing is
    // copied and nothing can dangle.
    std::vector<std::string_view> words;  // of the usage
    size_t prefix;                        // fixed words, the verb included
};

// Built on the first call and shared by parsing and formatting, so both read the same table and
// agree on where the arguments begin.
const std::vector<SplitForm>& splitForms() {
    static const std::vector<SplitForm> forms = [] {
        std::vector<SplitForm> out;
        for (const Form& form : kForms) {
            SplitForm split{&form, {}, 0};
            const std::string_view usage(form.usage);
            size_t begin = 0;
            while (begin < usage.size()) {
                size_t end = usage.find(' ', begin);
                if (end == std::string_view::npos) end = usage.size();
                split.words.push_back(usage.substr(begin, end - begin));
                begin = end + 1;
            }
            // The arguments are the last words of the usage, one per letter: "expect text NAME
            // TEXT" has four words and args "NN", so its prefix is 2. "low memory" has no
            // arguments and its prefix is both words.
            split.prefix = split.words.size() - std::string_view(form.args).size();
            out.push_back(std::move(split));
        }
        return out;
    }();
    return forms;
}

// Splits a line into words; "double quoted" words may hold spaces and \" or \\ escapes.
// A '#' outside quotes ends the line. Empty optional when a quote is left open.
std::optional<std::vector<std::string>> tokenize(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word begins, so a#b stays one word while a #b ends the line after a.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // A backslash takes the next character as it is, whichever it is. One that ends
                // the line has nothing to take and is kept as text, and the quote then counts as
                // unclosed.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) return std::nullopt;
        } else {
            // Inside a bare word a quote or backslash is an ordinary character; quoting works only
            // when the quote opens the word.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// The whole word must be consumed, so "12abc" fails, and so does an empty word. from_chars ignores
// the locale, which keeps '.' as the decimal point everywhere, but it accepts "inf" and "nan",
// hence the finite check.
std::optional<double> toNumber(const std::string& s) {
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Takes decimal digits with an optional minus. 2147483648 is out of range and gives nothing rather
// than wrapping round.
std::optional<int32_t> toInt(const std::string& s) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Reads one argument into the step; the reason it does not fit otherwise.
std::string readArgument(char how, const std::string& word, int nameIndex, FlowStep& step) {
    switch (how) {
        // Names fill the step's three string fields in order: for `call`, the object goes to name,
        // the type to text and the operation to operation. formatFlowStep reads them back in the
        // same order, so the two must change together.
        case 'N':
            (nameIndex == 0 ? step.name : nameIndex == 1 ? step.text : step.operation) = word;
            return {};
        case 'f':
        case 'p': {
            const auto v = toNumber(word);
            if (!v) return "is not a number";
            if (how == 'p' && *v < 0.0) return "is below 0";
            step.numbers.push_back(*v);
            return {};
        }
        case 'i': {
            const auto v = toInt(word);
            if (!v || *v < 0) return "is not a whole number from 0 to 2147483647";
            step.integer = *v;
            return {};
        }
        // The '.' alone decides the type: "3" goes to integer, while "3.0" sets floatValue and
        // goes to numbers. "1e3" has no '.' and is refused as an integer.
        case 'v':
            if (word.find('.') != std::string::npos) {
                const auto v = toNumber(word);
                if (!v) return "is not a number";
                step.floatValue = true;
                step.numbers.push_back(*v);
            } else {
                const auto v = toInt(word);
                if (!v) return "is not a 32-bit integer (write a '.' for a float)";
                step.integer = *v;
            }
            return {};
        default:
            return "cannot be read";
    }
}

// Mirrors what tokenize treats specially. An empty word would vanish without quotes, a leading '#'
// would start a comment, and a blank would split the word; a '#' further in is harmless.
bool needsQuotes(const std::string& word) {
    return word.empty() || word.front() == '"' || word.front() == '#' ||
           word.find_first_of(" \t\r\"\\") != std::string::npos;
}

std::string quoted(const std::string& word) {
    if (!needsQuotes(word)) return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// Picks the form by verb, word count and fixed words, then reads the arguments into a local step
// that reaches the result only when every one fits. A failed line therefore carries a default step
// next to its error. Failed lines stay counted, except for an open quote.
FlowLine parseFlowLine(std::string_view line, int number) {
    FlowLine result;
    result.number = number;
    const auto words = tokenize(line);
    if (!words) {
        result.counted = false;
        result.error = "unclosed quote";
        return result;
    }
    // A blank or comment-only line has neither a step nor an error, which is how parseFlowScript
    // knows to drop it.
    if (words->empty()) {
        result.counted = false;
        return result;
    }
    const std::string& verb = words->front();
    std::string usages;  // every form of the verb, for the error
    for (const SplitForm& split : splitForms()) {
        const Form& form = *split.form;
        const auto& usage = split.words;
        if (usage.front() != verb) continue;
        // Collected before the word count is checked, so that a line matching no form of its verb
        // lists them all: "tap" alone gives "expected: tap X Y | tap NAME".
        usages += (usages.empty() ? "" : " | ") + std::string(form.usage);
        const std::string_view args(form.args);
        const size_t prefix = split.prefix;
        if (words->size() != usage.size()) continue;
        bool prefixMatches = true;
        // Starts at 1 because the verb was compared above.
        for (size_t i = 1; i < prefix; ++i)
            prefixMatches = prefixMatches && (*words)[i] == usage[i];
        if (!prefixMatches) continue;
        FlowStep step;
        step.kind = form.kind;
        int names = 0;
        for (size_t a = 0; a < args.size(); ++a) {
            const std::string& word = (*words)[prefix + a];
            // The index passed is the number of names read before this argument, so it is raised
            // only afterwards.
            const std::string why = readArgument(args[a], word, names, step);
            if (args[a] == 'N') ++names;
            if (!why.empty()) {
                result.error = "expected: " + std::string(form.usage) + " (" +
                               std::string(usage[prefix + a]) + " '" + word + "' " + why + ")";
                // The fixed words already settled the form, so a bad argument is reported against
                // that form alone and no later one is tried.
                return result;
            }
        }
        result.isStep = true;
        result.step = std::move(step);
        return result;
    }
    result.error = usages.empty() ? "unknown step '" + verb + "'" : "expected: " + usages;
    return result;
}

ParsedFlowScript parseFlowScript(std::string_view text) {
    ParsedFlowScript script;
    if (text.size() > kMaxFlowScriptBytes) {
        script.error = "larger than " + std::to_string(kMaxFlowScriptBytes) + " bytes";
        return script;
    }
    int number = 0;
    size_t begin = 0;
    // With <=, the text after a final newline is visited as one more empty line, which yields
    // nothing. Without a final newline, end is the text's size and begin moves past it, which ends
    // the loop.
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        // The number rises for dropped lines too, so messages match the file's own line numbers. A
        // '\r' left by CRLF endings counts as a blank in tokenize.
        FlowLine line = parseFlowLine(text.substr(begin, end - begin), ++number);
        if (line.isStep || !line.error.empty()) script.lines.push_back(std::move(line));
        begin = end + 1;
    }
    return script;
}

// to_chars without a precision writes the shortest form that reads back exactly, at most 24
// characters for a double, so the buffer has room to spare.
std::string formatNumber(double v) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Walks the form's letters as parseFlowLine does, taking names and numbers in the order
// readArgument stored them. A kind without a form gives an empty string.
std::string formatFlowStep(const FlowStep& step) {
    for (const SplitForm& split : splitForms()) {
        const Form& form = *split.form;
        if (form.kind != step.kind) continue;
        const auto& usage = split.words;
        const std::string_view args(form.args);
        const size_t prefix = split.prefix;
        std::string out;
        for (size_t i = 0; i < prefix; ++i)
            out += std::string(usage[i]) + " ";
        size_t nextNumber = 0;
        int names = 0;
        for (char how : args) {
            if (how == 'N') {
                out += quoted(names == 0 ? step.name : names == 1 ? step.text : step.operation);
                ++names;
            } else if (how == 'i' || (how == 'v' && !step.floatValue)) {
                out += std::to_string(step.integer);
            } else {
                const double v = nextNumber < step.numbers.size() ? step.numbers[nextNumber] : 0.0;
                ++nextNumber;
                std::string number = formatNumber(v);
                // A float value is told from an int by its '.'.
                if (how == 'v' && number.find('.') == std::string::npos) {
                    // The ".0" goes before an exponent, since "1e+30.0" would not parse: 1e+30
                    // becomes "1.0e+30" and 5 becomes "5.0".
                    const size_t e = number.find('e');
                    number.insert(e == std::string::npos ? number.size() : e, ".0");
                }
                out += number;
            }
            out += ' ';
        }
        // Every word was followed by a space; a form has at least its verb, so there is always one
        // to remove.
        out.pop_back();
        return out;
    }
    return {};
}

std::string printable(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // Takes an unsigned char so that bytes from 0x80 up stay positive when they index the digits:
    // 0x1b gives \x1b.
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Zero at the end of the text, so a lone final 0xc2 fails the range test and is copied as
        // it is.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7f) {
            escape(c);  // C0 and DEL
        } else if (c == 0xc2 && next >= 0x80 && next < 0xa0) {
            escape(c);  // C1 encoded in UTF-8 (U+0080 to U+009F)
            escape(next);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace curbside
