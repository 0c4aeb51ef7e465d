#ifndef GLOW_CORE_GLOW_EXITCODES_H
#define GLOW_CORE_GLOW_EXITCODES_H

namespace glow {

// The exit codes with which the toolkit itself ends a process. The program
// that uses the toolkit names its own codes; these have the same values.
enum Glow_ExitCode : int {
    // The window system has failed the process (a display lost with no
    // handler set, see Glow::SetDisplayLostHandler).
    exitWindowSystemFailed = 1,
    // An internal consistency check of the toolkit failed (glow_assert).
    exitCheckFailed = 3,
};

}  // namespace glow

#endif
