#pragma once

// Tests over every distance model, a case of their own per model named after
// it, so that a model added to the records is tested with the others:
//
//   INSTANTIATE_TEST_SUITE_P(EveryModel, Suite, every_distance_model(),
//                            distance_model_test_name);

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "analysis/distancemodels.h"

inline auto every_distance_model() {
    return testing::ValuesIn(kDistanceModels);
}

// The model's name, each character that a test's name cannot hold (all but
// letters, digits and "_") as "_".
inline std::string distance_model_test_name(
    const testing::TestParamInfo<DistanceModelRecord>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// A failing case names its model.
inline void PrintTo(const DistanceModelRecord& model, std::ostream* out) {
    *out << model.name;
}
