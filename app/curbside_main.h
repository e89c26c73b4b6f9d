// curbside_main — the `curbside` program: options, engine set-up, the chosen mode, exit code.
#pragma once

namespace curbside {

int runProgram(int argc, char** argv);

}  // namespace curbside
