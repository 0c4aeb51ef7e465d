#pragma once

// Inputs made for the tests: sequence files of many shapes, the taxa of a
// file as a run reads them, and the names of a tree line.

#include <memory>
#include <string>
#include <vector>

#include "analysis/seqvector.h"

// A sequence file of 2 x `names` taxa in which every name is borne by two,
// and the warnings a run prints right after it has read the file, one per
// name: a run whose standard output is not read waits there, its input
// read and closed, its tree file not yet written.
struct RepeatedNamesFile {
    std::string text;
    std::vector<std::string> warnings;
};
RepeatedNamesFile repeated_names_file(int names);

// Taxon names of a Newick line, in order (unquoted names only).
std::vector<std::string> newick_names(const std::string& line);

// A sequence file of `taxa` taxa named taxon_0, taxon_1, ..., evolved down
// a random tree from one root sequence; the same seed gives the same file.
std::string simulated_file(int taxa, int length, unsigned seed);

// A sequence file of `taxa` taxa of 8 positions whose names are 96
// characters long (a tree line of about 100 bytes per taxon), named after
// `letter`.
std::string long_names_file(int taxa, char letter, unsigned seed);

// A sequence file of `taxa` taxa named m0, m1, ..., all with one sequence
// of `length` positions: a large input made fast.
std::string repeated_sequence_file(int taxa, int length);

// The taxa of a sequence file's text, read as a run reads them, numbered 0
// to n - 1 in file order and owned here.
class TaxaOfFile {
public:
    explicit TaxaOfFile(const std::string& file);

    int size() const { return static_cast<int>(by_id.size()); }
    int length() const;

    std::vector<SeqVector*> by_id;

private:
    std::vector<std::unique_ptr<SeqVector>> owned_;
};
