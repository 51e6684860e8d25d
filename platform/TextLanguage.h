// Which language the program's texts show in, from the names of the
// desktop's locale: the Japanese originals under a Japanese locale and
// under C or POSIX, English under any other.
//
//   LanguageOfLocale({nullptr, nullptr, "de_DE.UTF-8", nullptr}) == TextLanguage::kEnglish
//   LanguageOfLocale({"C.UTF-8", nullptr, "en_US.UTF-8", "en"}) == TextLanguage::kJapanese
#pragma once

enum class TextLanguage { kJapanese, kEnglish };

// The environment's locale variables; null where one is not set.
struct LocaleNames {
    const char* all = nullptr;       // LC_ALL
    const char* messages = nullptr;  // LC_MESSAGES
    const char* lang = nullptr;      // LANG
    const char* language = nullptr;  // LANGUAGE, a list of languages by ':'
};

// As gettext chooses: the messages' locale is the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; C or POSIX (or none)
// keeps the originals; else the first language LANGUAGE lists decides, or
// that locale when it lists none.
TextLanguage LanguageOfLocale(const LocaleNames& names);
