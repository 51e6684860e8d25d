#include "platform/TextLanguage.h"

#include <string>

namespace {

bool Set(const char* value)
{
    return value != nullptr && *value != '\0';
}

// "ja" of "ja_JP.UTF-8@mod", "C" of "C.UTF-8".
std::string LanguagePart(const std::string& name)
{
    return name.substr(0, name.find_first_of("_.@"));
}

}  // namespace

TextLanguage LanguageOfLocale(const LocaleNames& names)
{
    const char* locale = Set(names.all)        ? names.all
                         : Set(names.messages) ? names.messages
                         : Set(names.lang)     ? names.lang
                                               : nullptr;
    if (locale == nullptr) {
        return TextLanguage::kJapanese;
    }
    std::string language = LanguagePart(locale);
    if (language == "C" || language == "POSIX") {
        return TextLanguage::kJapanese;
    }
    if (Set(names.language)) {
        const std::string list = names.language;
        std::size_t start = list.find_first_not_of(':');
        if (start != std::string::npos) {
            language = LanguagePart(list.substr(start, list.find(':', start) - start));
        }
    }
    return language == "ja" ? TextLanguage::kJapanese : TextLanguage::kEnglish;
}
