// One line of the alarm schedule "Qarn.txt", split into its fields:
//
//   SplitAlarmLine("A, 07:30:00, wake.wav") == {"A", "07:30:00", "wake.wav"}
//
// Fields are separated by commas (byte 0x2C) and trimmed of spaces, tabs,
// CR, LF, VT and FF; anything after a third comma is ignored. The bytes are
// taken as they are: in the system's code page, no comma or white space can
// be part of a double-byte character.
#pragma once

#include <string>
#include <string_view>

struct AlarmLine {
    std::string kind;  // "A" for an alarm; any other kind is not one
    std::string key;   // the time of day, as the clock shows it
    std::string path;  // the sound file, byte for byte
};

AlarmLine SplitAlarmLine(std::string_view line);

// Cuts a stream of bytes into lines ending in LF or CR LF, without their
// ends. Lines are delivered as they complete; the last one, if it has no
// line end, when the stream ends.
class LineAssembler {
public:
    template <typename Emit>
    void Feed(std::string_view bytes, Emit&& emit)
    {
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = bytes.find('\n', start);
            if (end == std::string_view::npos) {
                m_partial.append(bytes.substr(start));
                return;
            }
            m_partial.append(bytes.substr(start, end - start));
            if (!m_partial.empty() && m_partial.back() == '\r') {
                m_partial.pop_back();
            }
            emit(m_partial);
            m_partial.clear();
            start = end + 1;
        }
    }

    // After the last byte of a stream that was read to its end.
    template <typename Emit>
    void End(Emit&& emit)
    {
        if (!m_partial.empty()) {
            emit(m_partial);
            m_partial.clear();
        }
    }

private:
    std::string m_partial;
};
