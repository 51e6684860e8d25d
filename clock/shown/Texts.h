// The clock's texts in the language the desktop speaks. Each is written in
// the code as its Japanese original and id (res/texts.h), through
// CLOCK_TEXT(NAME); the window layer's translation, once installed, gives
// its English.
//
//   Filled(CLOCK_TEXT(FALSETICKER), {"b.example"})
//       == "時刻サーバー b.example の時刻は他と一致しません"
#pragma once

#include <initializer_list>
#include <string>

#include "clock/shown/LocalTime.h"
#include "res/texts.h"

#define CLOCK_TEXT(name) ClockText(IDS_##name, name##_TEXT)

// Where the texts come from: a translation and the long date of a language.
struct TextSource {
    // The text of the id in the desktop's language; original is its
    // Japanese, what it gives where no translation holds the id.
    std::string (*translated)(int id, const char* original) = nullptr;
    // The date in the desktop's long form; empty for the Japanese form.
    std::string (*longDate)(int year, int month, int day) = nullptr;
};

// From now on the texts come from source; until then (and in the tests)
// they are the Japanese originals.
void UseTextSource(const TextSource& source);

std::string ClockText(int id, const char* original);

// text with "%1" to "%9" replaced by values, in one pass: a value that
// holds "%2" stays as it is.
std::string Filled(const std::string& text, std::initializer_list<std::string> values);

// The date of value for the tooltip and the sync line: the desktop's long
// form, or "YYYY年MM月DD日".
std::string ShownDateText(LocalTimeValue value);
