/*
 * Tests the distance models, which return negated distances: zero for a taxon against itself and
 * more negative the more two sequences differ. Taxa are built from letters, which leaves their
 * Base array empty; the same letters can also be built as Bases, and a fresh neuron comes from
 * AnalysisModule::init_neuron. The per-model suite runs every record in kDistanceModels through
 * the checks that hold for all models. The fixture tests compare single models with hand-computed
 * formulas, check base-frequency counting and the constants derived from it, and check name
 * lookup.
 */
#include "analysis/distancemodels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "analysis/analysismodule.h"
#include "everymodel.h"

namespace {

// Only set_letters is called, so data stays null (the test at 505 checks this) and a model must
// read positions through base(i).
std::unique_ptr<SeqVector> taxon(const std::string& letters) {
    auto v = std::make_unique<SeqVector>();
    v->set_letters(letters);
    return v;
}

// The same letters as Bases of the vector's own, as a neuron holds them.
std::unique_ptr<SeqVector> bases_of(const std::string& letters) {
    auto v = std::make_unique<SeqVector>();
    v->allocate(static_cast<int>(letters.size()));
    for (std::size_t i = 0; i < letters.size(); ++i) v->data[i].set(letters[i]);
    return v;
}

// The neuron starts from init_neuron's values, which FreshNeuronValues pins down.
std::unique_ptr<SeqVector> fresh_neuron(int length) {
    auto v = std::make_unique<SeqVector>();
    v->allocate(length);
    AnalysisModule::init_neuron(v.get());
    return v;
}

class DistanceModels : public testing::Test {
protected:
    // The constants of equal base frequencies.
    const ModelConstants equal{};
};

// What holds for every model.
class DistanceModelsPerModel : public testing::TestWithParam<DistanceModelRecord> {
protected:
    // Taken from the test parameter when the fixture is built, so each instance tests one record.
    const DistanceFunction model = GetParam().function;
    const ModelConstants equal{};
};

}  // namespace

TEST_F(DistanceModels, BaseDistanceIsZeroOrMinusRootTwo) {
    Base a, c;
    c.set('C');
    // A default-constructed Base against itself gives exactly 0.0.
    EXPECT_EQ(base_distance(&a, &a), 0.0);
    EXPECT_DOUBLE_EQ(base_distance(&a, &c), -1.4142135623730951);
}

TEST_F(DistanceModels, FreshNeuronValues) {
    for (int length : {1, 4, 9}) {
        auto neuron = fresh_neuron(length);
        auto x = taxon(std::string(length, 'G'));
        // The Euclidian value grows with the square root of the length, so length 4 gives
        // -sqrt(3); the JC value is expected to be the same at every length.
        EXPECT_DOUBLE_EQ(euclidian_distance(neuron.get(), x.get(), equal),
                         -std::sqrt(0.75 * length));
        EXPECT_DOUBLE_EQ(jc_distance(neuron.get(), x.get(), equal), -0.5757388144430713);
    }
    auto neuron = fresh_neuron(4);
    auto x = taxon("ACGT");
    // ACGT gives the same value as GGGG of length 4, -sqrt(0.75 * 4).
    EXPECT_DOUBLE_EQ(euclidian_distance(neuron.get(), x.get(), equal), -1.7320508075688772);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, DistanceModelsPerModel, every_distance_model(),
                         distance_model_test_name);

TEST_P(DistanceModelsPerModel, ZeroForATaxonAndItself) {
    auto x = taxon("ACGTTGCA");
    EXPECT_DOUBLE_EQ(model(x.get(), x.get(), equal), 0.0);
}

TEST_F(DistanceModels, TaxaDifferingEverywhere) {
    auto a = taxon("AAAA");
    auto c = taxon("CCCC");
    // Each position contributes 2 to the squared sum, so four positions give -sqrt(8).
    EXPECT_DOUBLE_EQ(euclidian_distance(a.get(), c.get(), equal), -std::sqrt(2.0 * 4));
    EXPECT_DOUBLE_EQ(jc_distance(a.get(), c.get(), equal), -0.7948043379590674);
}

// One transition (A-G) and one transversion (A-C) in four positions:
// P = Q = 0.25.
TEST_F(DistanceModels, SubstitutionModelsOnTransitionsAndTransversions) {
    auto a = taxon("AAAA");
    auto b = taxon("GCAA");
    const double p = 0.25, q = 0.25;
    // K2P as a positive distance, -0.5 ln(0.25) - 0.25 ln(0.5); the model returns its negation.
    const double k2p = -0.5 * std::log(1 - 2 * p - q) - 0.25 * std::log(1 - 2 * q);
    EXPECT_DOUBLE_EQ(k2p_distance(a.get(), b.get(), equal), -k2p);
    // With equal frequencies the F81 constant is 0.75, so this is the JC form.
    const double f81 = -0.75 * std::log(1 - (p + q) / 0.75);
    EXPECT_DOUBLE_EQ(f81_distance(a.get(), b.get(), equal), -f81);
    // With equal base frequencies F84 is K2P.
    EXPECT_DOUBLE_EQ(f84_distance(a.get(), b.get(), equal), -k2p);
}

TEST_F(DistanceModels, TransitionsCountOnlyWhereZStaysPut) {
    // A-G and C-T are transitions, the other four pairs transversions.
    struct Case {
        const char* x;
        const char* y;
        double p, q;
    };
    // One-letter taxa make P or Q exactly 1.
    const Case cases[] = {{"A", "G", 1, 0}, {"C", "T", 1, 0}, {"A", "C", 0, 1},
                          {"A", "T", 0, 1}, {"G", "C", 0, 1}, {"G", "T", 0, 1}};
    for (const Case& c : cases) {
        auto x = taxon(c.x);
        auto y = taxon(c.y);
        // 1 - 2P - Q and 1 - 2Q: both saturate or only the first does.
        const double expected = 0.5 * std::log(std::max(1 - 2 * c.p - c.q, 1e-12)) +
                                0.25 * std::log(std::max(1 - 2 * c.q, 1e-12));
        EXPECT_DOUBLE_EQ(k2p_distance(x.get(), y.get(), equal), expected) << c.x << c.y;
    }
}

TEST_F(DistanceModels, ATaxonsLettersAreItsBases) {
    const auto letters = taxon("ACGTTGCAAG");
    const auto bases = bases_of("ACGTTGCAAG");
    EXPECT_EQ(letters->data, nullptr);
    for (int i = 0; i < letters->length; ++i) {
        EXPECT_EQ(letters->base(i).x, bases->data[i].x) << i;
        EXPECT_EQ(letters->base(i).y, bases->data[i].y) << i;
        EXPECT_EQ(letters->base(i).z, bases->data[i].z) << i;
    }
}

TEST_P(DistanceModelsPerModel, ATaxonsLettersGiveTheSameValuesAsItsBases) {
    const auto letters = taxon("ACGTTGCAAG");
    const auto bases = bases_of("ACGTTGCAAG");
    auto neuron = fresh_neuron(10);
    // Moving two coordinates off the fresh values keeps the comparison from resting on a symmetric
    // neuron; EXPECT_EQ demands the same double.
    neuron->data[3].x = 0.125;
    neuron->data[7].z = -0.75;
    const auto other = taxon("TTGTAGCACG");
    EXPECT_EQ(model(neuron.get(), letters.get(), equal), model(neuron.get(), bases.get(), equal));
    EXPECT_EQ(model(other.get(), letters.get(), equal), model(other.get(), bases.get(), equal));
}

TEST_F(DistanceModels, BaseFrequenciesAreCountedOverAllTaxa) {
    auto a = taxon("AAAA");
    auto b = taxon("GCAT");
    SeqVector* taxa[] = {a.get(), b.get()};
    // Eight letters: A is 4 from the first taxon and 1 from the second, so 5/8; each other base is
    // 1/8.
    const BaseFrequencies f = count_base_frequencies(taxa, 2);
    EXPECT_DOUBLE_EQ(f.a, 5.0 / 8);
    EXPECT_DOUBLE_EQ(f.c, 1.0 / 8);
    EXPECT_DOUBLE_EQ(f.g, 1.0 / 8);
    EXPECT_DOUBLE_EQ(f.t, 1.0 / 8);
    // A long taxon is counted in blocks, one letter filling some of them.
    auto c = taxon(std::string(130, 'C') + std::string(41, 'G') + std::string(29, 'A'));
    SeqVector* more[] = {a.get(), b.get(), c.get()};
    const BaseFrequencies g = count_base_frequencies(more, 3);
    EXPECT_DOUBLE_EQ(g.a, 34.0 / 208);
    EXPECT_DOUBLE_EQ(g.c, 131.0 / 208);
    EXPECT_DOUBLE_EQ(g.g, 42.0 / 208);
    EXPECT_DOUBLE_EQ(g.t, 1.0 / 208);
}

TEST_F(DistanceModels, FrequenciesChangeF81AndF84) {
    auto a = taxon("AAAA");
    auto b = taxon("GCAA");  // P = Q = 0.25
    BaseFrequencies f;
    f.a = 0.1;
    f.c = 0.2;
    f.g = 0.3;
    f.t = 0.4;
    const ModelConstants k = derive_model_constants(f);
    // bf = 1 - sum of squared frequencies = 0.7, and the expected value is bf ln(1 - 0.5/bf) with
    // P+Q = 0.5.
    const double bf = 1 - (0.01 + 0.04 + 0.09 + 0.16);
    EXPECT_DOUBLE_EQ(f81_distance(a.get(), b.get(), k), bf * std::log(1 - 0.5 / bf));

    // Purine and pyrimidine sums feed the F84 constants A, B and C; d is the positive distance,
    // compared negated.
    const double pr = f.a + f.g, py = f.c + f.t;
    const double A = f.c * f.t / py + f.a * f.g / pr, B = f.c * f.t + f.a * f.g, C = pr * py;
    const double d = -2 * A * std::log(1 - 0.25 / (2 * A) - (A - B) * 0.25 / (2 * A * C)) +
                     2 * (A - B - C) * std::log(1 - 0.25 / (2 * C));
    EXPECT_DOUBLE_EQ(f84_distance(a.get(), b.get(), k), -d);
    // Unequal frequencies must make F84 differ from K2P.
    EXPECT_NE(f84_distance(a.get(), b.get(), k), k2p_distance(a.get(), b.get(), k));
}

TEST_F(DistanceModels, UndefinedFrequenciesFallBackToEqualOnes) {
    auto a = taxon("AAGG");
    auto b = taxon("AAGA");
    // With no C or T the pyrimidine sum is zero, so the constants are undefined; the result must
    // still be finite and equal K2P.
    SeqVector* purines_only[] = {a.get(), b.get()};
    const ModelConstants k = derive_model_constants(count_base_frequencies(purines_only, 2));
    const double f84 = f84_distance(a.get(), b.get(), k);
    EXPECT_TRUE(std::isfinite(f84));
    EXPECT_DOUBLE_EQ(f84, k2p_distance(a.get(), b.get(), k));
}

TEST_P(DistanceModelsPerModel, LargerDifferencesGiveSmallerValues) {
    // near differs at one of eight positions, far at all eight.
    auto ref = taxon("ACGTACGT");
    auto near = taxon("ACGTACGA");
    auto far = taxon("TGCATGCA");
    const double n = model(ref.get(), near.get(), equal);
    const double f = model(ref.get(), far.get(), equal);
    EXPECT_LT(n, 0.0);
    EXPECT_LT(f, n);
    EXPECT_TRUE(std::isfinite(f));
}

// The names as scripts give them, each model's; a model without its row
// here fails.
TEST_F(DistanceModels, NamesAreFoundExactly) {
    struct Case {
        const char* name;
        DistanceFunction function;
    };
    const Case cases[] = {{"JC", jc_distance},
                          {"Euclidian", euclidian_distance},
                          {"F81", f81_distance},
                          {"F84", f84_distance},
                          {"K2P", k2p_distance}};
    for (const Case& c : cases) EXPECT_EQ(find_distance_model(c.name), c.function) << c.name;
    // Each record must match exactly one row, so a model added to kDistanceModels without a row
    // here fails.
    for (const DistanceModelRecord& record : kDistanceModels) {
        EXPECT_EQ(std::count_if(std::begin(cases), std::end(cases),
                                [&](const Case& c) { return c.function == record.function; }),
                  1)
            << record.name << " has no row of its own";
    }
    // Lookup is exact: a different case, spelling or trailing space, or an empty name, gives
    // nullptr.
    for (const char* wrong : {"jc", "Euclidean", "euclidian", "k2p", "", "JC "}) {
        EXPECT_EQ(find_distance_model(wrong), nullptr) << wrong;
    }
}
