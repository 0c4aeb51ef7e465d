/*
 * Tests how setting text becomes an int. read_leading_int reads leading digits after spaces and a
 * sign, and refuses values outside int instead of wrapping. read_epochs accepts 1 to 2147483647,
 * and its refusal echoes the given text.
 */
#include "analysis/settingtext.h"

#include <gtest/gtest.h>

#include <string>

TEST(SettingText, LeadingWholeNumberByItsTrueValue) {
    struct Case {
        const char* text;
        bool fits;
        int value;  // when it fits
    };
    // Text with no digits still fits, as 0; "-2147483647 - 1" is written so because 2147483648 is
    // not an int literal.
    const Case cases[] = {
        {"100", true, 100},
        {" 7 epochs", true, 7},
        {"+5", true, 5},
        {"-5", true, -5},
        {"abc", true, 0},
        {"", true, 0},
        {"0012", true, 12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        // What atoi would wrap to 1, -2147483648 and -1294967296.
        {"4294967297", false, 0},
        {"2147483648", false, 0},
        {"3000000000", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999999", false, 0},
        {"2147483648abc", false, 0},
    };
    for (const Case& c : cases) {
        // The sentinel shows that a refused text leaves the output untouched.
        int value = 12345;
        EXPECT_EQ(read_leading_int(c.text, &value), c.fits) << c.text;
        EXPECT_EQ(value, c.fits ? c.value : 12345) << c.text;
    }
}

TEST(SettingText, EpochsFromOneToTheLargestIntShowingWhatWasGiven) {
    struct Case {
        const char* text;
        std::string refusal;  // empty: accepted
        int epochs;
    };
    const std::string refused = "Error: epochs must be a whole number from 1 to 2147483647, not ";
    // The escape byte in "0\x1b[2J" comes back written as the four characters \x1b in the message.
    const Case cases[] = {
        {"1", "", 1},
        {" 7 epochs", "", 7},
        {"2147483647", "", 2147483647},
        {"0", refused + "0", 0},
        {"-3", refused + "-3", 0},
        {"none", refused + "none", 0},
        {"4294967297", refused + "4294967297", 0},
        {"3000000000", refused + "3000000000", 0},
        {"0\x1b[2J", refused + "0\\x1b[2J", 0},
    };
    for (const Case& c : cases) {
        // -1 shows that a refusal writes no epochs.
        int epochs = -1;
        const AnalysisStatus status = read_epochs(c.text, &epochs);
        EXPECT_EQ(status.message(), c.refusal) << c.text;
        if (c.refusal.empty()) {
            EXPECT_TRUE(status.ok());
            EXPECT_EQ(epochs, c.epochs) << c.text;
        } else {
            EXPECT_EQ(status.exit_code(), 1);
            EXPECT_EQ(epochs, -1) << c.text;
        }
    }
}
