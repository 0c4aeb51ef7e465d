/*
 * Builds sequence-file text for tests: a header line of taxon count and length, then one line per
 * taxon of a name and a sequence. Each generator gives the same text for the same arguments and
 * seed, since it draws only from its own std::mt19937. TaxaOfFile reads such text with
 * read_sequence_data and keeps each taxon as a SeqVector it owns, with by_id pointing to them in
 * file order. newick_names splits a tree line back into names, to set beside those taxa.
 */
#include "sequencefixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "analysis/sequencefile.h"

TaxaOfFile::TaxaOfFile(const std::string& file) {
    std::istringstream in(file);
    SequenceData data;
    // A failed read only records a nonfatal test failure; the loop still runs over whatever data
    // holds.
    const AnalysisStatus status = read_sequence_data(in, &data);
    EXPECT_TRUE(status.ok()) << status.message();
    for (int i = 0; i < data.num_seqs; ++i) {
        owned_.push_back(std::make_unique<SeqVector>());
        owned_.back()->id = i;
        owned_.back()->name = data.names[i];
        owned_.back()->set_letters(data.sequences[i]);
        // by_id stays valid as owned_ grows, because each SeqVector lives on the heap and only its
        // unique_ptr moves.
        by_id.push_back(owned_.back().get());
    }
}

int TaxaOfFile::length() const {
    // The length is the first taxon's, and 0 when the file has no taxa.
    return by_id.empty() ? 0 : by_id[0]->length;
}

std::vector<std::string> newick_names(const std::string& line) {
    std::vector<std::string> names;
    std::string name;
    for (char c : line) {
        // Only these four characters split names, so text such as branch lengths or spaces stays
        // in the name: "(a,(b,c));" gives a, b, c.
        if (c == '(' || c == ')' || c == ',' || c == ';') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) names.push_back(name);
    return names;
}

std::string long_names_file(int taxa, char letter, unsigned seed) {
    std::mt19937 random(seed);
    const char bases[] = "ACGT";
    std::string file = std::to_string(taxa) + " 8\n";
    for (int i = 0; i < taxa; ++i) {
        std::string number = std::to_string(i);
        // Zero-pads the number to six digits, so taxon 42 of letter 'a' is "a000042" plus 89 more
        // 'a's: 96 characters in all.
        number.insert(0, 6 - number.size(), '0');
        file += letter + number + std::string(89, letter) + " ";
        // Eight bases, to match the " 8" of the header.
        for (int j = 0; j < 8; ++j) file += bases[random() % 4];
        file += "\n";
    }
    return file;
}

std::string simulated_file(int taxa, int length, unsigned seed) {
    std::mt19937 random(seed);
    const char letters[] = "ACGT";
    // The root sequence is random; each later taxon copies a random earlier one.
    std::vector<std::string> pool(1, std::string(length, 'A'));
    for (char& c : pool[0]) c = letters[random() % 4];
    while (static_cast<int>(pool.size()) < taxa) {
        std::string child = pool[random() % pool.size()];
        // Mutates length / 10 random positions, which may repeat or keep their letter: 60 draws
        // for length 600, none below length 10.
        for (int m = 0; m < length / 10; ++m) child[random() % length] = letters[random() % 4];
        pool.push_back(child);
    }
    std::ostringstream file;
    file << taxa << " " << length << "\n";
    for (int i = 0; i < taxa; ++i) file << "taxon_" << i << " " << pool[i] << "\n";
    return file.str();
}

RepeatedNamesFile repeated_names_file(int names) {
    constexpr int kLength = 12;
    RepeatedNamesFile file;
    file.text = std::to_string(2 * names) + " " + std::to_string(kLength) + "\n";
    for (int i = 0; i < 2 * names; ++i) {
        // Taxon i and taxon i + names share a name, so the warning numbers them from 1: name 0 is
        // taxa 1 and names + 1.
        const int name = i % names;
        // Every taxon a sequence of its own: its number in base 4.
        std::string sequence;
        // Takes i's base-4 digits, lowest first, so i = 6 gives "GCAAAAAAAAAA".
        for (int j = 0; j < kLength; ++j) sequence += "ACGT"[(i >> (2 * j)) % 4];
        file.text += "taxon_bearing_a_name_that_another_taxon_bears_too_" + std::to_string(name) +
                     " " + sequence + "\n";
    }
    for (int name = 0; name < names; ++name) {
        file.warnings.push_back(
            "Warning: taxon name taxon_bearing_a_name_that_another_taxon_bears_too_" +
            std::to_string(name) + " appears more than once (taxa " + std::to_string(name + 1) +
            " and " + std::to_string(names + name + 1) + ")");
    }
    return file;
}

std::string repeated_sequence_file(int taxa, int length) {
    std::string sequence(length, 'A');
    // The pattern starts "ATGGCA" (j = 0 to 5), and every taxon repeats it.
    for (int j = 0; j < length; ++j) sequence[j] = "ACGT"[(j * 7 + j / 3) % 4];
    std::string file = std::to_string(taxa) + " " + std::to_string(length) + "\n";
    for (int i = 0; i < taxa; ++i) file += "m" + std::to_string(i) + " " + sequence + "\n";
    return file;
}
