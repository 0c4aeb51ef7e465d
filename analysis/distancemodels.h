#pragma once

#include <algorithm>
#include <cmath>

#include "analysis/seqvector.h"

// Proportions of A, C, G and T over a run's taxa, from which the models
// that weigh the bases take their constants.
struct BaseFrequencies {
    double a = 0.25;
    double c = 0.25;
    double g = 0.25;
    double t = 0.25;
};

// The constants that models take from a run's base frequencies
// (derive_model_constants), each named after its model; the default values
// are those of equal frequencies. Each run keeps its own.
struct ModelConstants {
    double f81_b = 0.75;
    double f84_a = 0.25;
    double f84_b = 0.125;
    double f84_c = 0.25;
};

// A distance model compares a neuron with a taxon. Every model gives the
// negated distance, zero or below, so larger differences give smaller values.
// Only the models whose constants ModelConstants holds read them.
using DistanceFunction = double (*)(const SeqVector* neuron, const SeqVector* taxon,
                                    const ModelConstants& constants);

// 0 minus the Euclidean distance of two points: -sqrt(2) for two different
// nucleotides.
inline double base_distance(const Base* a, const Base* b) {
    const double dx = a->x - b->x;
    const double dy = a->y - b->y;
    const double dz = a->z - b->z;
    return 0.0 - std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Every model is a sum over positions of a term that depends only on the
// neuron's Base and the taxon's Base there, followed by a formula of the
// sums. The position loops below and the look-up tables of the fast epoch
// both use these functions, so that both give the same doubles.

// The Euclidean model's term: the squared base distance. ("euclidian", as
// the model's name "Euclidian" on the command line, is spelt so on
// purpose: scripts name the model so.)
inline double euclidian_term(const Base& neuron, const Base& taxon) {
    const double d = base_distance(&taxon, &neuron);
    return d * d;
}

// The Jukes-Cantor model's term: the base distance itself.
inline double jc_term(const Base& neuron, const Base& taxon) {
    return base_distance(&neuron, &taxon);
}

// Transition and transversion terms, which the models of
// TermSet::substitutions_and_squared sum. In this encoding z tells purine
// from pyrimidine, so a transversion changes z and a transition changes x
// and y only.
struct SubstitutionTerms {
    double transition;
    double transversion;
};

inline SubstitutionTerms substitution_terms(const Base& neuron, const Base& taxon) {
    const double dx = std::fabs(neuron.x - taxon.x);
    const double dy = std::fabs(neuron.y - taxon.y);
    const double dz = std::fabs(neuron.z - taxon.z);
    return {std::max(0.0, (dx + dy - dz) / 2.0), dz};
}

// The formulas of the sums over `length` positions.
double euclidian_value(double squared_sum);
double jc_value(double distance_sum, int length);
double k2p_value(double transitions, double transversions, int length, const ModelConstants&);
double f81_value(double transitions, double transversions, int length,
                 const ModelConstants& constants);
double f84_value(double transitions, double transversions, int length,
                 const ModelConstants& constants);
// The RMS error of a neuron and a taxon from their Euclidean model value:
// the root of the mean squared base distance per position.
double rms_of_euclidian(double euclidian, int length);

// The sum of the Euclidean model's terms: the squared Euclidean distance of
// the two vectors.
double squared_euclidian(const SeqVector* neuron, const SeqVector* taxon);

double euclidian_distance(const SeqVector* neuron, const SeqVector* taxon,
                          const ModelConstants& constants);
double jc_distance(const SeqVector* neuron, const SeqVector* taxon,
                   const ModelConstants& constants);
double f81_distance(const SeqVector* neuron, const SeqVector* taxon,
                    const ModelConstants& constants);
double f84_distance(const SeqVector* neuron, const SeqVector* taxon,
                    const ModelConstants& constants);
double k2p_distance(const SeqVector* neuron, const SeqVector* taxon,
                    const ModelConstants& constants);

// Which term tables the fast epochs sum for a model; the squared base
// distance comes last in every set, for the RMS error.
enum class TermSet {
    squared,                    // one sum: squared distances
    distance_and_squared,       // the distances, then the squared ones
    substitutions_and_squared,  // transitions and transversions, then squared
};

// The formula that turns a model's sums over `length` positions into its
// value: `first` and `second` are the sums of its TermSet in that order
// (`second` is 0 for a set of one sum before the squared distances).
using SumsFormula = double (*)(double first, double second, int length,
                               const ModelConstants& constants);

// The models' numbers, which travel between the processes of an MPI group
// (the settings agreement): fixed, whatever order the models are listed in.
enum class DistanceModel { euclidian = 0, jc = 1, k2p = 2, f81 = 3, f84 = 4 };

// One distance model, as the command line, the window's radio group, the
// settings agreement and the fast epochs find it. Adding a model takes:
// - its function over the positions and the formula of its sums (above),
//   a number of its own in DistanceModel, its record in kDistanceModels and
//   one more in kDistanceModelCount (the build fails on a count that is not
//   the table's rows, and on a number, name or label that two records
//   share);
// - where it takes constants from the base frequencies: their fields in
//   ModelConstants, their derivation in derive_model_constants, and the same
//   in the reference test's transcription in Python
//   (tests/analysis/reference_run.py, its `constants`);
// - where its sums are none of the TermSets': a TermSet of its own, ending
//   in the squared distances (the RMS error reads the last table), its
//   count of tables in tables_of and its terms in build_rows, which is
//   written twice: portable (epochkernels.cpp) and AVX2
//   (epochkernelsavx2.cpp, whose form the AVX-512 kernels take as theirs);
// - where that set has more than three tables, besides: a form of
//   sum_blocks for them in each of the three (epochkernels.cpp,
//   epochkernelsavx2.cpp, epochkernelsavx512.cpp) and in sum_tables;
//   FastEpochCompute::model_values, which takes a second sum only from a
//   set of three tables, as only the substitution models have a second
//   table before the squared distances; and SumsFormula, of two sums.
// The tests over every model take them from kDistanceModels; the documents'
// lists of the models, the tables of known values keyed by a model's name,
// the window's layout test and the reference test's transcription in Python
// fail until they have it. Its radio button needs more of the window's
// settings column than it has left (docs/architecture.md, the window's
// layout).
struct DistanceModelRecord {
    // The name of the command line and the messages.
    const char* name;
    // The label of its radio button in the window.
    const char* label;
    DistanceFunction function;
    // What the fast epochs sum per position, and the formula of the sums.
    TermSet terms;
    SumsFormula formula;
    // Its number between MPI processes.
    DistanceModel model;
};

constexpr int kDistanceModelCount = 5;

// The models in the window's order; the window starts on the first.
extern const DistanceModelRecord kDistanceModels[kDistanceModelCount];

// The record of a model by its name (compared exactly), its function or its
// number; null for any other.
const DistanceModelRecord* distance_model_named(const CharString& name);
const DistanceModelRecord* distance_model_of(DistanceFunction function);
const DistanceModelRecord* distance_model_numbered(DistanceModel model);

// Looks a model's function up by its name; null for any other name.
DistanceFunction find_distance_model(const CharString& name);

// The name the command line and the window use for `model`.
const char* distance_model_name(DistanceModel model);

BaseFrequencies count_base_frequencies(SeqVector* const* taxa, int count);

// Frequencies that leave a model undefined (a run of purines only, say)
// give that model the constants of equal frequencies.
ModelConstants derive_model_constants(const BaseFrequencies& frequencies);
