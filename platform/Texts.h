// The program's texts in the desktop's language (TextLanguage.h): on
// Windows the string table's block of the user's UI language, elsewhere
// the English translation embedded as a Qt resource.
#pragma once

#include <string>

namespace platform {

// The text of the string id, or its Japanese original where the texts
// stay Japanese or no translation holds it.
std::string TranslatedText(int id, const char* original);

// The date in the locale's long date format; empty where the texts are
// Japanese, which keep their own form of the date.
std::string LongDateText(int year, int month, int day);

}  // namespace platform
