#pragma once

#include <string>

#include "analysis/analysisstatus.h"
#include "analysis/fileidentity.h"

// The tree file takes one whole Newick line per run, or nothing.

// Whether `path` can take a tree line, found without opening what is there
// (a FIFO's reader would see its end): an existing file must be writable and
// not a folder; a missing one is created, as the run's append would.
AnalysisStatus check_tree_file(const std::string& path);

// Refuses a tree file that is the sequence file at `input_path` under any
// name (the same path, a hard or symbolic link): a tree appended to it
// would spoil the alignment for every program that reads it. Only a
// regular file counts; a terminal or a pipe may be both.
AnalysisStatus check_not_input_file(const std::string& path, const std::string& input_path);

// The sequence file that a run has read, which its tree line never goes
// into: its path as given, and the file that was read through it.
struct ReadInputFile {
    std::string path;
    FileIdentity identity;
};

// Appends `line` (ended by a newline) to the file at `path` in one write,
// preceded by a newline when the file does not end in one. On a regular
// file everything it decides from the file (its length, its last byte, the
// write and any cut-back) happens under an exclusive lock that every run
// takes, and with the signals that would end the process held off, so the
// line goes in whole or not at all: a write that fails or falls short cuts
// the file back to its former length. A file size limit or a pipe without a
// reader is reported like a full disk instead of ending the process.
// The file that `path` names by then is refused, with nothing written, when
// it is the regular file `input` that the run read (the path may have been
// made a link to it since it was checked).
AnalysisStatus append_tree_line(const std::string& path, const std::string& line,
                                const ReadInputFile* input = nullptr);

// For a process about to end at once with a run still under way on another
// thread: waits until no line is going into a regular file, and keeps any
// run from beginning to write one after it, so that the end cuts no line
// in two.
void stop_tree_appends();
