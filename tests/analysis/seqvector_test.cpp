// The nucleotides as corners of the unit cube, and the vectors of them.

#include "analysis/seqvector.h"

#include <gtest/gtest.h>

TEST(SeqVectorBase, LettersAreCornersOfTheUnitCube) {
    struct Case {
        char letter;
        double x, y, z;
    };
    // Each letter's expected x, y and z coordinates.
    const Case cases[] = {{'A', 0, 0, 0}, {'C', 0, 1, 1}, {'G', 1, 1, 0}, {'T', 1, 0, 1}};
    for (const Case& c : cases) {
        Base b;
        b.set(c.letter);
        EXPECT_EQ(b.x, c.x) << c.letter;
        EXPECT_EQ(b.y, c.y) << c.letter;
        EXPECT_EQ(b.z, c.z) << c.letter;
    }
    const Base fresh;
    // A default-constructed Base must sum to zero, the same as 'A'.
    EXPECT_EQ(fresh.x + fresh.y + fresh.z, 0.0);
}

TEST(SeqVectorBase, OnlyUpperCaseACGTAreNucleotides) {
    // Every byte value, those above 127 included, goes through the char cast.
    for (int c = 0; c < 256; ++c) {
        const bool expected = c == 'A' || c == 'C' || c == 'G' || c == 'T';
        EXPECT_EQ(Base::is_nucleotide(static_cast<char>(c)), expected) << c;
    }
}

TEST(SeqVector, UnnumberedUntilARunNumbersIt) {
    SeqVector c;
    // A fresh SeqVector has id -1; allocate sets its length, and its positions start at zero.
    EXPECT_EQ(c.id, -1);
    c.allocate(3);
    EXPECT_EQ(c.length, 3);
    EXPECT_EQ(c.data[2].x, 0.0);
}
