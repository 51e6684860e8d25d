// One line of the alarm schedule "Qarn.txt", split into its fields:
//
//   SplitAlarmLine("A, 07:30:00, wake.wav") == {"A", "07:30:00", "wake.wav"}
//   SplitAlarmLine("A, 07:30:00, wake.wav, Mon-Fri, Work, late")
//       == {"A", "07:30:00", "wake.wav", "Mon-Fri", "Work, late"}
//
// Fields are separated by commas (byte 0x2C) and trimmed of spaces, tabs,
// CR, LF, VT and FF: the kind, the time, the sound file, the days (see
// AlarmDays.h) and a label, which is the rest of the line, commas and all.
// The bytes are taken as they are: in the system's code page, no comma or
// white space can be part of a double-byte character.
#pragma once

#include <string>
#include <string_view>

struct AlarmLine {
    std::string kind;  // "A" for an alarm; any other kind is not one
    std::string key;   // the time of day, as the clock shows it
    std::string path;  // the sound file, byte for byte
    std::string days;  // empty: every day
    std::string label;
    std::size_t fields = 1;  // the line's commas and one
};

AlarmLine SplitAlarmLine(std::string_view line);

// A field without the spaces, tabs, CR, LF, VT and FF around it.
std::string_view TrimmedField(std::string_view field);

// Whether key is a time the clock shows: "HH:MM:SS" from 00:00:00 to 23:59:59.
bool IsTimeOfDay(std::string_view key);

// The bytes of a UTF-8 byte-order mark, skipped before the first line.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The longest line that can name an alarm: the kind, the key, the commas and
// some spaces, and a path as long as Linux allows (PATH_MAX, 4096 bytes).
constexpr std::size_t kMaxAlarmLineBytes = 8192;

// Cuts a stream of bytes into lines ending in LF or CR LF, without their
// ends. Lines are delivered as they complete; the last one, if it has no
// line end, when the stream ends. A line longer than kMaxAlarmLineBytes
// (without its end) names no alarm: it is skipped, and never held whole;
// skip, when given, is called in its place. LineNumber() is the number,
// from 1, of the line just delivered or skipped.
class LineAssembler {
    struct NoSkip {
        void operator()() const {}
    };

public:
    template <typename Emit, typename Skip = NoSkip>
    void Feed(std::string_view bytes, Emit&& take, Skip&& skip = Skip{})
    {
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = bytes.find('\n', start);
            const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
            Append(bytes.substr(start, stop - start));
            if (end == std::string_view::npos) {
                return;
            }
            if (!m_partial.empty() && m_partial.back() == '\r') {
                m_partial.pop_back();
            }
            Deliver(take, skip);
            start = end + 1;
        }
    }

    // After the last byte of a stream that was read to its end.
    template <typename Emit, typename Skip = NoSkip>
    void End(Emit&& take, Skip&& skip = Skip{})
    {
        if (!m_partial.empty() || m_overlong) {
            Deliver(take, skip);
        }
    }

    std::size_t LineNumber() const { return m_lineNumber; }

private:
    template <typename Emit, typename Skip>
    void Deliver(Emit& take, Skip& skip)
    {
        ++m_lineNumber;
        if (!m_overlong && m_partial.size() <= kMaxAlarmLineBytes) {
            take(m_partial);
        } else {
            skip();
        }
        m_partial.clear();
        m_overlong = false;
    }

    // Holds at most the longest line and the CR of its CR LF.
    void Append(std::string_view piece)
    {
        if (m_overlong) {
            return;
        }
        if (m_partial.size() + piece.size() > kMaxAlarmLineBytes + 1) {
            m_overlong = true;
            m_partial.clear();
            return;
        }
        m_partial.append(piece);
    }

    std::string m_partial;
    bool m_overlong = false;
    std::size_t m_lineNumber = 0;
};
