#pragma once

#include <signal.h>

// How the program's process takes the signals that users, pipes and file
// size limits send it.

// Gives the signals that end the program at a user's request (INT, TERM,
// HUP and QUIT) back the dispositions the program was started with:
// ignored when they were ignored (as nohup starts a program), their
// default action otherwise. The libraries that MPI loads take SIGHUP for
// a debugging aid of their own as they load, and again when MPI starts;
// then a closed terminal or a job system's SIGHUP would not end a run.
// Call at the start of main, and again once MPI has started.
void restore_start_dispositions();

// Those of INT, TERM, HUP and QUIT that the program was started with at
// their default action, which ends it.
sigset_t ending_at_start();

// Standard output carries progress lines, a courtesy: once it cannot take
// more, because its reader has gone (`| head -1`) or a file passes the file
// size limit (`prlimit --fsize`), its writes fail and the lines are
// dropped, instead of SIGPIPE or SIGXFSZ ending the run and losing its
// tree. (A full disk or an I/O error raises no signal: the write fails
// alike.) The tree file's own writes report a broken pipe or a file too
// large as before.
void drop_unwritable_output();

// Ends the process by `signal`'s default action, taken on the calling
// thread, which holds the signal blocked: whatever handler a library has
// given the signal meanwhile is set aside. For the threads that wait for
// the signals that end a process.
[[noreturn]] void end_by_signal(int signal);
