#pragma once

// The program's exit codes, for the engine and the driver; the toolkit,
// which knows nothing of the engine, names the ones it ends with itself
// (glow/core/Glow_ExitCodes.h), with the same values.

// The tree was appended; in the window, "Quit" (a run it cut short
// included); after a usage message that no later error follows is not
// among these (kExitUsage).
constexpr int kExitSuccess = 0;
// An error, said in one line on standard output.
constexpr int kExitError = 1;
// A usage error of the command line.
constexpr int kExitUsage = 2;
// An internal consistency check failed (a bug); its message goes to
// standard error.
constexpr int kExitCheckFailed = 3;
