#include "clock/AlarmSchedule.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "clock/AlarmLine.h"
#include "platform/Files.h"

namespace {

// The images of one load by path, read once each; a path that could not be
// read maps to none, so that it is not tried again.
using SoundCache = std::unordered_map<std::string, platform::SoundImage>;

const platform::SoundImage& SoundOf(SoundCache& cache, const std::string& path)
{
    const auto found = cache.find(path);
    if (found != cache.end()) {
        return found->second;
    }
    platform::SoundImage image;
    std::vector<std::uint8_t> sound;
    if (platform::ReadWholeFile(path.c_str(), kMaxSoundFileSize, sound)) {
        image = std::make_shared<const std::vector<std::uint8_t>>(std::move(sound));
    }
    return cache.emplace(path, std::move(image)).first->second;
}

void AddAlarm(AlarmMap& alarms, SoundCache& sounds, const AlarmLine& line)
{
    if (line.kind != "A") {
        return;
    }
    const platform::SoundImage& sound = SoundOf(sounds, line.path);
    if (!sound) {
        return;
    }
    CAlarmEntry& entry = alarms[line.key];
    entry = CAlarmEntry{};
    entry.m_sound = sound;
}

}  // namespace

AlarmMap LoadAlarmSchedule(const char* fileName)
{
    AlarmMap alarms;
    platform::FileReader file;
    if (!file.Open(fileName)) {
        return alarms;
    }
    SoundCache sounds;
    LineAssembler lines;
    const auto add = [&alarms, &sounds](const std::string& line) {
        AddAlarm(alarms, sounds, SplitAlarmLine(line));
    };
    std::vector<char> buffer(64 * 1024);
    std::uint64_t left = kMaxScheduleFileSize;
    for (;;) {
        if (left == 0) {
            return alarms;  // the rest is ignored, a line cut here with it
        }
        const long count = file.Read(buffer.data(), static_cast<std::size_t>(
                                         std::min<std::uint64_t>(buffer.size(), left)));
        if (count < 0) {
            return alarms;  // the unfinished line is dropped
        }
        if (count == 0) {
            lines.End(add);
            return alarms;
        }
        left -= static_cast<std::uint64_t>(count);
        lines.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), add);
    }
}
