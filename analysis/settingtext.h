#pragma once

#include <string>

#include "analysis/analysisstatus.h"

// How the text of a whole-number setting (the command line's value, the
// window's field) becomes its value.

// Reads the whole number at the start of `text` as atoi does (leading white
// space, a sign, the digits that follow; whatever comes after is ignored,
// and a text without digits gives 0), but by its true value: false when
// that value does not fit an int, where atoi would wrap it.
bool read_leading_int(const char* text, int* value);

// The epochs setting: a whole number from 1 to the largest int. Otherwise
// the line that refuses it, showing `text` as the user gave it.
AnalysisStatus read_epochs(const char* text, int* epochs);

// The line that refuses an epochs setting, given as `shown`.
std::string epochs_refusal(const std::string& shown);
