// flow_script — runs a plain-text flow script against the game: `curbside --headless --script`.
//
// One step a line; `#` starts a comment; arguments with spaces go in double quotes.
//   press NAME                 click the button on the active object NAME (one frame runs)
//   tap X Y                    pointer down and up at pixel X, Y (origin bottom left)
//   tap NAME                   the same at the centre of object NAME's rectangle
//   key down KEY | key up KEY  hold or release a key ("escape" is the back key)
//   wait SECONDS               run frames for SECONDS of real time
//   wait game SECONDS          run frames until SECONDS of game time passed
//   frames N                   run N frames
//   set KEY VALUE              store an int (a float when VALUE has a '.')
//   expect active NAME         the object is active in the scene tree
//   expect inactive NAME       the object exists and is not active in the tree
//   expect text NAME TEXT      the label on NAME (or its first label below) reads TEXT
//   expect key KEY VALUE       the stored int (float when VALUE has a '.') equals VALUE
//   expect scene NAME          the active scene is NAME
// Each failed expectation, and each step that cannot run or does not parse, prints
// "<file>:<line>: <what>" and counts as a failure; the run goes on with the next line.
// Depends on: FlowHarness, the engine.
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
// runs before the first step, so that the scene's start steps are done.
FlowScriptResult runFlowScriptText(engine::Engine& engine, std::string_view text,
                                   const std::string& source, std::ostream& out);

// Runs the script file at `path`, printing failures and a summary to standard output.
// Returns 0 when every step passed, 1 when any failed, 2 when the file cannot be read.
int runFlowScript(engine::Engine& engine, const std::string& path);

}  // namespace curbside
