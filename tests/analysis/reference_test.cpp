/*
 * Checks the program's one-line tree output against a separate Python script run on the same input
 * and settings. program_line runs the executable and reads its output file, and reference_line
 * runs the script through a shell and reads its standard output. Each returns a placeholder string
 * unless there is exactly one line, so a missing or extra line shows as an unequal comparison. One
 * test pins the sample's line for each model and checks that every model in kDistanceModels has
 * exactly one case. A parameterised test compares program and script over three inputs and five
 * settings per model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "everymodel.h"
#include "testsupport.h"

// Whole runs of the program against reference_run.py, a plain transcription
// of the batch run in Python that shares no code with the engine: every
// epoch's model values, conscience values, RMS errors and Kohonen steps,
// the attempts and the farthest-pair split. A fault anywhere in the
// bipartition changes some line.

namespace {

// Built from the source directory the build defines, so the test finds the shipped sample wherever
// it runs.
const std::string kSampleFile = std::string(TAVREL_SOURCE_DIR) + "/data/sample.txt";

// Each field is the text of a command-line value, passed as written to both the program and the
// script, so the two read identical numbers.
struct Settings {
    const char* model;
    const char* conscience;
    const char* kohonen;
    const char* threshold;
    const char* epochs;
};

std::string program_line(const std::string& input, const Settings& s) {
    TempDir dir;
    const std::string out = dir.path("out.tre");
    const ProgramResult result =
        run_tavrel({"-nogui", "-input_path", input, "-output_path", out, "-distance_metric",
                    s.model, "-conscience_learning_rate", s.conscience, "-kohonen_learning_rate",
                    s.kohonen, "-convergence_threshold", s.threshold, "-epochs", s.epochs});
    EXPECT_EQ(result.exit_code, 0) << input << " " << s.model;
    const std::vector<std::string> lines = lines_of(read_file(out));
    // The placeholder never equals a tree line, so a run with no output or several lines fails the
    // comparison instead of indexing past the end.
    return lines.size() == 1 ? lines[0] : "(no single line)";
}

std::string reference_line(const std::string& input, const Settings& s) {
    // The script takes the input, the model, then conscience, Kohonen rate, threshold and epochs,
    // in the same order as the program's options.
    const ProgramResult result = run_command(
        "/usr/bin/python3 " +
        shell_quote(std::string(TAVREL_SOURCE_DIR) + "/tests/analysis/reference_run.py") + " " +
        shell_quote(input) + " " + shell_quote(s.model) + " " + s.conscience + " " + s.kohonen +
        " " + s.threshold + " " + s.epochs);
    // EXPECT rather than ASSERT, so the caller still compares and prints both lines when the
    // script fails.
    EXPECT_EQ(result.exit_code, 0) << "reference_run.py failed";
    return result.out.size() == 1 ? result.out[0] : "(no reference line)";
}

class ReferenceLinesPerModel : public testing::TestWithParam<DistanceModelRecord> {};

}  // namespace

// The lines of the shipped sample with the default settings, one per model.
// Each was checked against reference_run.py (the test below does so again).
TEST(ReferenceLines, SampleLinePerModel) {
    struct Case {
        const char* model;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {"JC", "(((Saimiri_sciureus,(Pongo_abelii,Macaca_mulatta)),(Pan_troglodytes,Rattus_norvegicus)),((Homo_sapiens,Papio_anubis),(Callithrix_jacchus,(Gorilla_gorilla,Mus_musculus))));"},
        {"Euclidian", "(((Mus_musculus,Rattus_norvegicus),(Macaca_mulatta,(Pongo_abelii,Papio_anubis))),((Callithrix_jacchus,Saimiri_sciureus),(Pan_troglodytes,(Homo_sapiens,Gorilla_gorilla))));"},
        {"F81", "((Gorilla_gorilla,(Homo_sapiens,Pan_troglodytes)),(((Saimiri_sciureus,Rattus_norvegicus),(Callithrix_jacchus,Mus_musculus)),(Pongo_abelii,(Macaca_mulatta,Papio_anubis))));"},
        {"F84", "((Gorilla_gorilla,(Homo_sapiens,Pan_troglodytes)),(((Saimiri_sciureus,Rattus_norvegicus),(Callithrix_jacchus,Mus_musculus)),(Pongo_abelii,(Macaca_mulatta,Papio_anubis))));"},
        {"K2P", "((Gorilla_gorilla,(Homo_sapiens,Pan_troglodytes)),(((Saimiri_sciureus,Rattus_norvegicus),(Callithrix_jacchus,Mus_musculus)),(Pongo_abelii,(Macaca_mulatta,Papio_anubis))));"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The defaults: conscience 0.001, Kohonen 0.04, threshold 0.25, 100 epochs.
        EXPECT_EQ(program_line(kSampleFile, {c.model, "0.001", "0.04", "0.25", "100"}), c.line)
            << c.model;
    }
    // A model added to kDistanceModels without a case here, or given two cases, makes the count
    // differ from 1.
    for (const DistanceModelRecord& record : kDistanceModels) {
        EXPECT_EQ(std::count_if(std::begin(cases), std::end(cases),
                                [&](const Case& c) { return c.model == std::string(record.name); }),
                  1)
            << record.name << " has no line of its own";
    }
}

// One instance per distance model, each named by distance_model_test_name.
INSTANTIATE_TEST_SUITE_P(EveryModel, ReferenceLinesPerModel, every_distance_model(),
                         distance_model_test_name);

TEST_P(ReferenceLinesPerModel, ProgramAndTranscriptionAgree) {
    const char* const model = GetParam().name;
    TempDir dir;
    const std::string simulated = dir.write("sim.txt", simulated_file(14, 40, 5));
    // Six taxa of eight positions that fall into two groups of three: s1 to s3 mostly A, s4 to s6
    // mostly C and T.
    const std::string skewed = dir.write("skewed.txt",
                                         "6 8\n"
                                         "s1 AAAAAGCA\ns2 AAAAGGCA\ns3 AATAAGCA\n"
                                         "s4 CCATAGTT\ns5 CCTTAGTT\ns6 CCTTAGTA\n");
    // The first entry is the default settings; the others vary every rate, the threshold and the
    // epoch count.
    const Settings settings[] = {
        {model, "0.001", "0.04", "0.25", "100"},
        {model, "0.01", "0.1", "0.4", "30"},
        {model, "0.05", "0.2", "0.3", "20"},
        // No conscience: the attempts fail and the farthest-pair split decides.
        {model, "0", "0.04", "0.25", "2"},
        {model, "0", "0.04", "10", "5"},
    };
    // Three inputs times five settings gives fifteen comparisons for each model.
    for (const std::string& input : {kSampleFile, simulated, skewed}) {
        for (const Settings& s : settings) {
            EXPECT_EQ(program_line(input, s), reference_line(input, s))
                << input << " " << s.model << " c=" << s.conscience << " eta=" << s.kohonen
                << " threshold=" << s.threshold << " epochs=" << s.epochs;
        }
    }
}
