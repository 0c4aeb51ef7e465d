/*
 * Computes each distance model's value for a neuron against a taxon: a per-position term is summed
 * over both vectors, and a formula turns the sums into a negated distance. The *_value formulas
 * serve both the per-position functions here and the kDistanceModels records, whose TermSet and
 * formula the fast epochs read. count_base_frequencies feeds derive_model_constants, which gives
 * the constants F81 and F84 read. Lookups find a record by name, function or number, and
 * compile-time checks guard the table.
 */
#include "analysis/distancemodels.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "analysis/check.h"
#include "analysis/textscan.h"

namespace {

// Saturated pairs give a large finite distance instead of -log(0).
constexpr double kSmallestLogArgument = 1e-12;

// Clamping the argument at 1e-12 turns a proportion that saturates the formula (argument 0 or
// below) into log(1e-12), about -27.6, instead of -inf or NaN.
double safe_log(double argument) {
    return std::log(std::max(argument, kSmallestLogArgument));
}

struct SubstitutionSums {
    double transitions = 0.0;
    double transversions = 0.0;
};

// Calls add(neuron's Base, taxon's Base) at positions 0 to length - 1 in
// order.
template <typename Add>
void each_position(const SeqVector* neuron, const SeqVector* taxon, int length, const Add& add) {
    // The caller picks `length`, and both vectors must hold at least that many positions.
    neuron->with_bases([&](const auto& neuron_base) {
        taxon->with_bases([&](const auto& taxon_base) {
            for (int i = 0; i < length; ++i) add(neuron_base(i), taxon_base(i));
        });
    });
}

SubstitutionSums substitution_sums(const SeqVector* neuron, const SeqVector* taxon) {
    SubstitutionSums sums;
    // Sums over the neuron's length, and every substitution model reads its sums through this.
    each_position(neuron, taxon, neuron->length, [&sums](const Base& n, const Base& x) {
        const SubstitutionTerms terms = substitution_terms(n, x);
        sums.transversions += terms.transversion;
        // The transition term is (dx + dy - dz) / 2, clipped at 0, and the transversion term is
        // dz.
        sums.transitions += terms.transition;
    });
    return sums;
}

// The Euclidean term of every pair of letters, as the formula gives it for
// their Bases.
struct LetterPairTerms {
    // Indexed [neuron's letter code][taxon's letter code].
    double term[Base::kLetters][Base::kLetters];

    LetterPairTerms() {
        for (int a = 0; a < Base::kLetters; ++a) {
            for (int b = 0; b < Base::kLetters; ++b) {
                term[a][b] = euclidian_term(Base::corner(a), Base::corner(b));
            }
        }
    }
};

// squared_euclidian of two taxa: the same sum, position by position, of
// terms looked up by their letters.
double squared_letter_distance(const SeqVector* first, const SeqVector* second) {
    // Built once, on the first call, and shared by every later call.
    static const LetterPairTerms pairs;
    const char* a = first->letters.data();
    const char* b = second->letters.data();
    double s = 0.0;
    // Walks the second vector's length and reads the first's letters at the same positions.
    for (int i = 0; i < second->length; ++i) {
        s = s + pairs.term[Base::code_of_nucleotide(a[i])][Base::code_of_nucleotide(b[i])];
    }
    return s;
}

// The proportions of transitions and of transversions per position.
struct Proportions {
    double p;
    double q;
};

Proportions proportions(double transitions, double transversions, int length) {
    // For example, 10 transitions and 5 transversions over 100 positions give p = 0.1 and q =
    // 0.05.
    return {transitions / length, transversions / length};
}

}  // namespace

ModelConstants derive_model_constants(const BaseFrequencies& f) {
    const ModelConstants equal;
    ModelConstants derived;
    // With equal frequencies, b = 1 - 4 * 0.0625 = 0.75, the default. Only a run of a single base
    // gives b = 0, which falls back.
    const double b = 1.0 - (f.a * f.a + f.c * f.c + f.g * f.g + f.t * f.t);
    derived.f81_b = b > 0.0 ? b : equal.f81_b;

    const double purines = f.a + f.g;
    const double pyrimidines = f.c + f.t;
    if (purines > 0.0 && pyrimidines > 0.0) {
        // With equal frequencies, f84_a = 0.0625 / 0.5 + 0.0625 / 0.5 = 0.25, f84_b = 0.125 and
        // f84_c = 0.25, which are the defaults.
        derived.f84_a = f.c * f.t / pyrimidines + f.a * f.g / purines;
        derived.f84_b = f.c * f.t + f.a * f.g;
        derived.f84_c = purines * pyrimidines;
    }
    // All three constants fall back together, so derived and default values are never mixed.
    if (!(purines > 0.0 && pyrimidines > 0.0) || derived.f84_a <= 0.0) {
        derived.f84_a = equal.f84_a;
        derived.f84_b = equal.f84_b;
        derived.f84_c = equal.f84_c;
    }
    return derived;
}

double euclidian_value(double squared_sum) {
    return 0.0 - std::sqrt(squared_sum);
}

double rms_of_euclidian(double euclidian, int length) {
    // Squaring drops the sign of the negated value. For example, a squared sum of 8 over 4
    // positions gives -sqrt(8) here, and an RMS of sqrt(2).
    return std::sqrt(euclidian * euclidian / length);
}

double jc_value(double distance_sum, int length) {
    // The jc_terms are base distances, 0 or below, so p <= 0 and the log's argument is at least 1.
    // No clamp is needed, and the value is 0 or below. For example, 2 differing positions in 10
    // give p = -0.283 and -0.75 * log(1.377), about -0.24.
    const double p = distance_sum / length;
    return 0.0 - 0.75 * std::log(1.0 - 1.3333333333333333 * p);
}

double k2p_value(double transitions, double transversions, int length, const ModelConstants&) {
    const auto [p, q] = proportions(transitions, transversions, length);
    // With p = 0.1 and q = 0.05: -0.5 * log(0.75) + -0.25 * log(0.9) = 0.144 + 0.026, so the
    // function returns about -0.170.
    const double d = -0.5 * safe_log(1.0 - 2.0 * p - q) - 0.25 * safe_log(1.0 - 2.0 * q);
    return 0.0 - d;
}

double f81_value(double transitions, double transversions, int length,
                 const ModelConstants& constants) {
    const auto [p, q] = proportions(transitions, transversions, length);
    const double b = constants.f81_b;
    // Reads only p + q, the total difference. With the default b = 0.75, it is the Jukes-Cantor
    // form on that total.
    const double d = -b * safe_log(1.0 - (p + q) / b);
    return 0.0 - d;
}

double f84_value(double transitions, double transversions, int length,
                 const ModelConstants& constants) {
    const auto [p, q] = proportions(transitions, transversions, length);
    const double a = constants.f84_a;
    const double b = constants.f84_b;
    const double c = constants.f84_c;
    const double d = -2.0 * a * safe_log(1.0 - p / (2.0 * a) - (a - b) * q / (2.0 * a * c)) +
                     2.0 * (a - b - c) * safe_log(1.0 - q / (2.0 * c));
    return 0.0 - d;
}

double squared_euclidian(const SeqVector* neuron, const SeqVector* taxon) {
    // Letters only on both sides goes through the table of letter pairs. Otherwise with_bases
    // supplies Bases for both, over the taxon's length.
    if (!neuron->data && !taxon->data) return squared_letter_distance(neuron, taxon);
    double s = 0.0;
    each_position(neuron, taxon, taxon->length,
                  [&s](const Base& n, const Base& x) { s = s + euclidian_term(n, x); });
    return s;
}

double euclidian_distance(const SeqVector* neuron, const SeqVector* taxon, const ModelConstants&) {
    return euclidian_value(squared_euclidian(neuron, taxon));
}

double jc_distance(const SeqVector* neuron, const SeqVector* taxon, const ModelConstants&) {
    const int length = neuron->length;
    double s = 0.0;
    each_position(neuron, taxon, length,
                  [&s](const Base& n, const Base& x) { s = s + jc_term(n, x); });
    return jc_value(s, length);
}

double k2p_distance(const SeqVector* neuron, const SeqVector* taxon,
                    const ModelConstants& constants) {
    const SubstitutionSums s = substitution_sums(neuron, taxon);
    return k2p_value(s.transitions, s.transversions, neuron->length, constants);
}

double f81_distance(const SeqVector* neuron, const SeqVector* taxon,
                    const ModelConstants& constants) {
    const SubstitutionSums s = substitution_sums(neuron, taxon);
    return f81_value(s.transitions, s.transversions, neuron->length, constants);
}

double f84_distance(const SeqVector* neuron, const SeqVector* taxon,
                    const ModelConstants& constants) {
    const SubstitutionSums s = substitution_sums(neuron, taxon);
    return f84_value(s.transitions, s.transversions, neuron->length, constants);
}

// clang-format off
constexpr DistanceModelRecord kDistanceModels[kDistanceModelCount] = {
    {"JC", "Jukes Cantor", jc_distance, TermSet::distance_and_squared,
     [](double distances, double, int length, const ModelConstants&) {
         // JC's set has a single sum before the squared distances, so its second sum arrives as 0
         // and is ignored.
         return jc_value(distances, length);
     },
     DistanceModel::jc},
    {"F81", "Felsenstein, 1981", f81_distance, TermSet::substitutions_and_squared, f81_value,
     DistanceModel::f81},
    {"F84", "Felsenstein, 1984", f84_distance, TermSet::substitutions_and_squared, f84_value,
     DistanceModel::f84},
    {"K2P", "K2P", k2p_distance, TermSet::substitutions_and_squared, k2p_value,
     DistanceModel::k2p},
    {"Euclidian", "Euclidian", euclidian_distance, TermSet::squared,
     [](double squared, double, int, const ModelConstants&) { return euclidian_value(squared); },
     DistanceModel::euclidian},
};
// clang-format on

namespace {

// A row that the count has but the table does not write is all nulls.
constexpr bool every_row_written() {
    // Checked at compile time by the static_assert below, so an unwritten row fails the build.
    for (const DistanceModelRecord& record : kDistanceModels) {
        if (record.name == nullptr || record.label == nullptr || record.function == nullptr ||
            record.formula == nullptr) {
            return false;
        }
    }
    return true;
}

// Two models of one number would pass the settings agreement as one, and
// of one name or label the second would never be chosen.
constexpr bool every_model_its_own() {
    for (int i = 0; i < kDistanceModelCount; ++i) {
        for (int j = 0; j < i; ++j) {
            const DistanceModelRecord& a = kDistanceModels[i];
            const DistanceModelRecord& b = kDistanceModels[j];
            // Each unordered pair is compared once (j < i).
            if (a.model == b.model || std::string_view(a.name) == b.name ||
                std::string_view(a.label) == b.label) {
                return false;
            }
        }
    }
    return true;
}

static_assert(every_row_written(), "kDistanceModelCount counts more models than kDistanceModels");
static_assert(every_model_its_own(),
              "two models of kDistanceModels share a DistanceModel number, a name or a label");

}  // namespace

const DistanceModelRecord* distance_model_named(const CharString& name) {
    for (const DistanceModelRecord& record : kDistanceModels) {
        // Exact comparison, first match in table order.
        if (name == CharString(record.name)) return &record;
    }
    return nullptr;
}

const DistanceModelRecord* distance_model_of(DistanceFunction function) {
    for (const DistanceModelRecord& record : kDistanceModels) {
        // Matches by function pointer identity.
        if (record.function == function) return &record;
    }
    return nullptr;
}

const DistanceModelRecord* distance_model_numbered(DistanceModel model) {
    for (const DistanceModelRecord& record : kDistanceModels) {
        if (record.model == model) return &record;
    }
    return nullptr;
}

DistanceFunction find_distance_model(const CharString& name) {
    const DistanceModelRecord* record = distance_model_named(name);
    return record != nullptr ? record->function : nullptr;
}

const char* distance_model_name(DistanceModel model) {
    const DistanceModelRecord* record = distance_model_numbered(model);
    // A number without a record yields "?" rather than null, so callers can print the result
    // directly.
    return record != nullptr ? record->name : "?";
}

BaseFrequencies count_base_frequencies(SeqVector* const* taxa, int count) {
    long long a = 0;
    long long c = 0;
    long long g = 0;
    long long t = 0;
    for (int i = 0; i < count; ++i) {
        // Only letter-only taxa are counted; any taxon holding Base data fails the check.
        tavrel_assert(!taxa[i]->data);
        // Counted by comparisons, a block at a time in bytes, the loop
        // vectorises; a taxon holds nucleotides only, so the rest are A.
        const char* letters = taxa[i]->letters.data();
        const std::size_t length = taxa[i]->letters.size();
        unsigned taxon_c = 0;
        unsigned taxon_g = 0;
        unsigned taxon_t = 0;
        std::size_t p = 0;
        // Per-block counters are unsigned char, so a block must stay within 255 letters to count
        // without wrapping.
        for (; p + kScanBlock <= length; p += kScanBlock) {
            unsigned char block_c = 0;
            unsigned char block_g = 0;
            unsigned char block_t = 0;
            for (std::size_t q = p; q < p + kScanBlock; ++q) {
                block_c += letters[q] == 'C';
                block_g += letters[q] == 'G';
                block_t += letters[q] == 'T';
            }
            taxon_c += block_c;
            taxon_g += block_g;
            taxon_t += block_t;
        }
        for (; p < length; ++p) {
            taxon_c += letters[p] == 'C';
            taxon_g += letters[p] == 'G';
            taxon_t += letters[p] == 'T';
        }
        // Every letter that is not C, G or T counts as A. For example, "ACGTA" gives one each of
        // C, G and T, and 5 - 3 = 2 for A.
        a += static_cast<long long>(taxa[i]->letters.size()) - taxon_c - taxon_g - taxon_t;
        c += taxon_c;
        g += taxon_g;
        t += taxon_t;
    }
    BaseFrequencies f;
    const double total = static_cast<double>(a + c + g + t);
    // With no letters at all, the defaults of 0.25 each stay.
    if (total > 0.0) {
        f.a = a / total;
        f.c = c / total;
        f.g = g / total;
        f.t = t / total;
    }
    return f;
}
