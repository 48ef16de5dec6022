#pragma once

// The program's start-up: builds the single-instance application, hands a command line to a
// running instance or shows the main window, and runs the event loop. Returns 0 when the command
// line went to a running instance, otherwise the event loop's exit code.
int main_impl(int argc, char** argv);

// a + r * (b - a) with r = rand() * 2^-31, in single precision.
float RandomFloat(float a, float b);
