// flow_script — runs a plain-text flow script against the game: `curbside --headless --script`.
//
// One step a line; `#` starts a comment; arguments with spaces go in double quotes.
//   press NAME                 click the button on the active object NAME (one frame runs)
//   tap X Y                    pointer down and up at pixel X, Y (origin bottom left)
//   tap NAME                   the same at the centre of object NAME's rectangle
//   key down KEY | key up KEY  hold or release a key ("escape" is the back key; arrows, WASD
//                              and "space" drive through the axis table as in the window)
//   axis NAME VALUE            hold an input axis at VALUE until changed
//   wait SECONDS               run frames for SECONDS of real time
//   wait game SECONDS          run frames until SECONDS of game time passed
//   wait until active NAME SECONDS   run frames until NAME is active; fail after SECONDS
//                              of game time
//   frames N                   run N frames
//   set KEY VALUE              store an int (a float when VALUE has a '.')
//   place NAME X Y Z YAW       put the object at a pose (degrees about the vertical), at rest
//   call NAME TYPE OPERATION   call a public operation of a component on NAME (one frame runs)
//   low memory                 the platform's low-memory notification (one frame runs)
//   expect active NAME         the object is active in the scene tree
//   expect inactive NAME       the object exists and is not active in the tree
//   expect text NAME TEXT      the label on NAME (or its first label below) reads TEXT
//   expect key KEY VALUE       the stored int (float when VALUE has a '.') equals VALUE
//   expect scene NAME          the active scene is NAME
//   expect speed below KMH | expect speed above KMH   the driven vehicle's speed
//   expect position NAME X Y Z TOLERANCE   the object is within TOLERANCE of the point
//   expect above NAME Y        the object's height is above Y
//   expect timescale VALUE     the time scale, to a relative 1e-3
//   expect played NAME | expect not played NAME   a sound on NAME has (not) started since
//                              the previous `expect played NAME`
//   expect camera target NAME  the drawn camera follows NAME
// Each failed expectation, and each step that cannot run or does not parse, prints
// "<file>:<line>: <what>" (control characters escaped) and counts as a failure; the run goes
// on with the next line.
// Depends on: flow_script_parser, FlowHarness, the engine.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace curbside {

struct FlowScriptResult {
    int steps = 0;     // lines that held a step
    int failures = 0;  // failed expectations, failed steps and unparsable lines
};

// Runs `text` on `engine`; `source` names the script in messages written to `out`.
// When no scene is active yet, build index 0 is loaded first; when no frame has run yet, one
// runs before the first step, so that the scene's start steps are done. A text larger than
// kMaxFlowScriptBytes runs nothing and counts one failure.
FlowScriptResult runFlowScriptText(engine::Engine& engine, std::string_view text,
                                   const std::string& source, std::ostream& out);

// Reads a script file of at most kMaxFlowScriptBytes; false with `error` set when the path is
// a folder, cannot be read, or is larger.
bool readFlowScriptFile(const std::string& path, std::string& text, std::string& error);

// Runs the script file at `path`, printing failures and a summary to standard output.
// Returns 0 when every step passed, 1 when any failed, 2 when the file cannot be read.
int runFlowScript(engine::Engine& engine, const std::string& path);

}  // namespace curbside
