#include "platform/Texts.h"

#include <windows.h>

#include "platform/win32/Text.h"

namespace platform {

namespace {

// The string table's block for the user's UI language: Japanese for
// Japanese, English for any other. Chosen here rather than by the resource
// loader, whose fallbacks differ between systems.
LANGID TextsLanguage()
{
    static const LANGID language = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE
        ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
        : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    return language;
}

bool InJapanese()
{
    return PRIMARYLANGID(TextsLanguage()) == LANG_JAPANESE;
}

// The string id in the block of language: a string table resource holds
// sixteen strings, each its length then its UTF-16 units.
std::wstring LoadStringIn(UINT id, LANGID language)
{
    // RT_STRING, in its wide form.
    const HRSRC found = FindResourceExW(nullptr, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1),
                                        language);
    const HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    const auto* unit = static_cast<const WCHAR*>(loaded != nullptr ? LockResource(loaded)
                                                                   : nullptr);
    if (unit == nullptr) {
        return std::wstring();
    }
    const WCHAR* const end = unit + SizeofResource(nullptr, found) / sizeof(WCHAR);
    for (UINT skipped = 0; skipped < id % 16 && unit < end; ++skipped) {
        unit += 1 + *unit;
    }
    if (unit >= end || *unit > end - unit - 1) {
        return std::wstring();
    }
    return std::wstring(unit + 1, *unit);
}

}  // namespace

std::string TranslatedText(int id, const char* original)
{
    const std::wstring text = LoadStringIn(static_cast<UINT>(id), TextsLanguage());
    return text.empty() ? std::string(original) : Narrow(text);
}

std::string LongDateText(int year, int month, int day)
{
    if (InJapanese()) {
        return std::string();
    }
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    wchar_t text[128] = {};
    if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &date, nullptr, text, 128) == 0) {
        return std::string();
    }
    return Narrow(text);
}

}  // namespace platform
