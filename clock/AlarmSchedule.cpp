#include "clock/AlarmSchedule.h"

#include <vector>

#include "clock/AlarmLine.h"
#include "platform/Files.h"

namespace {

void AddAlarm(AlarmMap& alarms, const AlarmLine& line)
{
    if (line.kind != "A") {
        return;
    }
    std::vector<std::uint8_t> sound;
    if (!platform::ReadWholeFile(line.path.c_str(), kMaxSoundFileSize, sound)) {
        return;
    }
    CAlarmEntry& entry = alarms[line.key];
    entry = CAlarmEntry{};
    entry.m_sound = std::make_shared<const std::vector<std::uint8_t>>(std::move(sound));
}

}  // namespace

AlarmMap LoadAlarmSchedule(const char* fileName)
{
    AlarmMap alarms;
    platform::FileReader file;
    if (!file.Open(fileName)) {
        return alarms;
    }
    LineAssembler lines;
    const auto add = [&alarms](const std::string& line) { AddAlarm(alarms, SplitAlarmLine(line)); };
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const long count = file.Read(buffer.data(), buffer.size());
        if (count < 0) {
            return alarms;  // the unfinished line is dropped
        }
        if (count == 0) {
            lines.End(add);
            return alarms;
        }
        lines.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), add);
    }
}
