// flow_script_parser — turns flow-script text into checked steps, and steps back into text.
//
// One step a line; `#` outside quotes starts a comment; "double quoted" words may hold spaces
// and \" or \\ escapes. Each line with words becomes either a step (its verb known and its
// arguments well formed) or an error saying what was expected. Nothing here touches the game,
// so the parser can be fuzzed on its own; `formatFlowStep` writes a step so that it parses
// back to the same step. The steps are listed in flow_script.h.
// Depends on: the standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

enum class FlowStepKind {
    Press,               // press NAME
    TapPoint,            // tap X Y
    TapName,             // tap NAME
    KeyDown,             // key down KEY
    KeyUp,               // key up KEY
    Axis,                // axis NAME VALUE
    WaitReal,            // wait SECONDS
    WaitGame,            // wait game SECONDS
    WaitUntilActive,     // wait until active NAME SECONDS
    Frames,              // frames N
    Set,                 // set KEY VALUE
    Place,               // place NAME X Y Z YAW
    Call,                // call NAME TYPE OPERATION
    LowMemory,           // low memory
    ExpectActive,        // expect active NAME
    ExpectInactive,      // expect inactive NAME
    ExpectText,          // expect text NAME TEXT
    ExpectKey,           // expect key KEY VALUE
    ExpectScene,         // expect scene NAME
    ExpectSpeedBelow,    // expect speed below KMH
    ExpectSpeedAbove,    // expect speed above KMH
    ExpectPosition,      // expect position NAME X Y Z TOLERANCE
    ExpectAbove,         // expect above NAME Y
    ExpectTimescale,     // expect timescale VALUE
    ExpectPlayed,        // expect played NAME
    ExpectNotPlayed,     // expect not played NAME
    ExpectCameraTarget,  // expect camera target NAME
    ExpectAd,            // expect ad KIND
};

struct FlowStep {
    FlowStepKind kind = FlowStepKind::Press;
    std::string name;             // object, key, axis or scene named by the step
    std::string text;             // expected label text; component type of `call`
    std::string operation;        // operation of `call`
    std::vector<double> numbers;  // the step's numbers in the order written
    int32_t integer = 0;          // frame count; an int value of `set` / `expect key`
    bool floatValue = false;      // `set` / `expect key` value is a float (in numbers[0])

    bool operator==(const FlowStep&) const = default;
};

// A line that held words: a step, or why it is not one.
struct FlowLine {
    int number = 0;       // 1-based line number
    bool isStep = false;  // false: `error` says why (an open quote is not even counted)
    bool counted = true;  // counts as a step in the summary
    FlowStep step;        // when `isStep`
    std::string error;    // when not
};

struct ParsedFlowScript {
    std::vector<FlowLine> lines;  // lines with words, in order
    std::string error;            // the whole text was refused (too large); no lines then
};

// Scripts are short lists of player steps; anything larger is not a script.
constexpr size_t kMaxFlowScriptBytes = 1 << 20;

ParsedFlowScript parseFlowScript(std::string_view text);
// One line's words; empty `error` when it parsed. Exposed for tests and the fuzz target.
FlowLine parseFlowLine(std::string_view line, int number);
// The step as a script line that parses back to an equal step.
std::string formatFlowStep(const FlowStep& step);
// Shortest text that reads back as the same double.
std::string formatNumber(double v);
// The text with control characters (C0, DEL, and C1 as UTF-8) shown as \xNN, so that it is
// safe to print on a terminal.
std::string printable(std::string_view text);

}  // namespace curbside
