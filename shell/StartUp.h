#pragma once

// The program's start: single instance, style, names, main window, event
// loop. Returns the exit code: 1 when a window of the program's window class
// was brought to the front, 0 when another instance took over, else the event
// loop's code.
int VantrelMain(int argc, char** argv);
