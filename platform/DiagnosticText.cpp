/*
 * Copies a line byte by byte, writing control bytes as four visible characters.
 */
#include "platform/DiagnosticText.h"

std::string ShownOnTerminal(const std::string& line)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(line.size());
    for (const char character : line) {
        // A plain char may be signed: 0xE3 would turn negative, compare below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0x0F];
        } else {
            shown += character;
        }
    }
    return shown;
}
