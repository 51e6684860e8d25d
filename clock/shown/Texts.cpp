/*
 * Hands out the clock's texts through a replaceable pair of functions, with the Japanese forms
 * where one is not set. The pair is looked up at each call, so UseTextSource affects later texts
 * but not strings already made.
 */
#include "clock/shown/Texts.h"

#include <vector>

#include "clock/shown/LocalTime.h"

namespace {

TextSource& Source()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static TextSource source;
    return source;
}

}  // namespace

void UseTextSource(const TextSource& source)
{
    Source() = source;
}

std::string ClockText(int id, const char* original)
{
    return Source().translated != nullptr ? Source().translated(id, original)
                                          : std::string(original);
}

std::string Filled(const std::string& text, std::initializer_list<std::string> values)
{
    const std::vector<std::string> given(values);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign without a digit from 1 to 9 after it is copied as it stands, and so is
        // "%3" when only two values are given.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < given.size()) {
                out += given[index];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string ShownDateText(LocalTimeValue value)
{
    if (Source().longDate != nullptr) {
        const CalendarDate date = LocalDate(value);
        std::string text = Source().longDate(date.year, date.month, date.day);
        if (!text.empty()) {
            return text;
        }
    }
    return DateText(value);
}
