// Window seam: start-up, the main window with its one run button, and the
// program's end. Each platform's backend implements RunReportProgram; a
// program's entry file hands its ReportProgram to it and returns its result.
#pragma once

#include "report_program.h"

namespace quillbox {

// The run button's control identifier.
inline constexpr int kRunButtonId = 100;

// Geometry in pixels.
inline constexpr int kWindowX = 300;  // outer top-left corner on the screen
inline constexpr int kWindowY = 300;
inline constexpr int kClientWidth = 370;  // client area
inline constexpr int kClientHeight = 100;
inline constexpr int kButtonX = 80;  // run button within the client area
inline constexpr int kButtonY = 10;
inline constexpr int kButtonWidth = 150;
inline constexpr int kButtonHeight = 20;

// Starts the platform, sets the arithmetic mode, shows the main window with
// the program's caption and button, runs a click sequence for every click
// until the window is closed, and returns the process's exit code (0; 255
// when the start-up cannot set up its per-thread state). Arguments are
// ignored.
int RunReportProgram(const ReportProgram& program, int argc, char** argv);

}  // namespace quillbox
