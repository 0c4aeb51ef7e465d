#pragma once

#include <iosfwd>
#include <string>

// Standard output of the window modes, written by a thread of its own: the
// window's event loop, the run and the program's end hand their lines over
// and go on, so a reader that stops reading (`tavrel | less`, not scrolled)
// holds up only that thread. Lines stay whole and in their order. A run
// waits once 256 KiB of its lines wait for the reader; the window's own
// lines never wait (past a further room of their own they are dropped);
// and when the program ends, what standard output does not take without a
// wait for its reader is dropped: the lines are a courtesy. A write that
// fails (no reader, a full disk, a file size limit) drops what it carried.

// Starts the relay's thread, once; false when the system refuses a thread,
// and then every line is written by the thread that gives it, as in batch.
bool start_output_relay();

// Where a run's lines go while the relay runs; one thread at a time writes
// to it. Each line is handed over whole, at its std::endl.
std::ostream& relayed_run_lines();

// Hands `line` and a newline over, from any thread, without waiting; false
// when the relay has not been started (the caller writes the line itself).
// Once the relay has ended, the line is dropped.
bool relay_line(const std::string& line);

// The way to print a line of the program's own (a message, not a run's
// progress) on standard output, from any thread: handed to the relay while
// it runs, so that a reader that stops reading holds up nobody; otherwise
// written through stdio under standard output's lock, whole among the
// run's lines, and flushed. (Not through std::cout, whose formatting state
// a run's thread may be using.) Two lines at the process's end are written
// without it, where it cannot serve:
// - the lost display's line when the relay does not run (main.cpp):
//   written from inside Xlib at an end that takes no memory, it drops the
//   piece of a progress line that stdio still holds and keeps standard
//   output's lock to the end, so that no line follows it;
// - the MPI call log's warning that it could not be written
//   (mpicalllog.cpp), from its MPI_Finalize and MPI_Abort: the log is a
//   layer under MPI that knows nothing of the program and takes no memory
//   there. By then main has ended the relay, or it never ran, but for a
//   window run that "Quit" cuts short, whose MPI ends while the relay
//   still runs: there the warning may come amid the relay's last lines.
void print_line(const std::string& line);

// From now on no line waits for room; one that does not fit is dropped. For
// a program that is about to end and waits for its run.
void stop_output_waits();

// The program's end: standard output gets the lines that wait, for as long
// as it takes them without a wait for its reader; then the relay takes no
// more. With `last_line`, that line (and a newline) is the last taken:
// every line given before it goes out first, and none given after it; it
// needs no memory, for an end where nothing else may run. From any thread,
// any number of times. False when the relay does not run: the caller
// writes its last line itself.
bool end_output_relay(const char* last_line = nullptr);
