#include "clock/AlarmSchedule.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "clock/AlarmLine.h"
#include "platform/Files.h"
#include "platform/WaveImage.h"

namespace {

using Reason = SkippedAlarmLine::Reason;

// A sound file as one load read it: its image, or why there is none.
struct LoadedSound {
    platform::SoundImage image;
    bool playable = false;
    Reason problem = Reason::kMissing;  // when there is no image
};

// The sounds of one load by path, read once each; a path that could not be
// read is remembered too, so that it is not tried again.
using SoundCache = std::unordered_map<std::string, LoadedSound>;

Reason ReasonOf(platform::FileProblem problem)
{
    switch (problem) {
    case platform::FileProblem::kMissing:
        return Reason::kMissing;
    case platform::FileProblem::kNotRegular:
        return Reason::kNotRegular;
    case platform::FileProblem::kTooLarge:
        return Reason::kTooLarge;
    case platform::FileProblem::kReadError:
        return Reason::kReadError;
    case platform::FileProblem::kNone:
    case platform::FileProblem::kUnopenable:
        break;
    }
    return Reason::kUnopenable;
}

const LoadedSound& SoundOf(SoundCache& cache, const std::string& path)
{
    const auto found = cache.find(path);
    if (found != cache.end()) {
        return found->second;
    }
    LoadedSound loaded;
    std::vector<std::uint8_t> sound;
    platform::FileProblem problem = platform::FileProblem::kNone;
    if (platform::ReadWholeFile(path.c_str(), kMaxSoundFileSize, sound, problem)) {
        // The check every player makes before it plays, made once here so
        // that a silent alarm can be told at start-up.
        loaded.playable = platform::IsPlayableWave(sound.data(), sound.size());
        loaded.image = std::make_shared<const std::vector<std::uint8_t>>(std::move(sound));
    } else {
        loaded.problem = ReasonOf(problem);
    }
    return cache.emplace(path, std::move(loaded)).first->second;
}

void AddAlarm(AlarmMap& alarms, SoundCache& sounds, const AlarmLine& line,
              std::size_t lineNumber, const SkippedLineReport& report)
{
    if (line.kind != "A") {
        return;
    }
    const LoadedSound& sound = SoundOf(sounds, line.path);
    if (!sound.image || !sound.playable) {
        if (report) {
            report(SkippedAlarmLine{lineNumber, line.path,
                                    sound.image ? Reason::kNotPlayable : sound.problem});
        }
        if (!sound.image) {
            return;
        }
    }
    CAlarmEntry& entry = alarms[line.key];
    entry = CAlarmEntry{};
    entry.m_sound = sound.image;
}

std::string ReasonText(Reason reason)
{
    switch (reason) {
    case Reason::kLineTooLong:
        return "line longer than " + std::to_string(kMaxAlarmLineBytes) + " bytes; skipped";
    case Reason::kMissing:
        return "no such file; alarm skipped";
    case Reason::kUnopenable:
        return "cannot be opened; alarm skipped";
    case Reason::kNotRegular:
        return "not a regular file; alarm skipped";
    case Reason::kTooLarge:
        return "larger than " + std::to_string(kMaxSoundFileSize >> 20) + " MiB; alarm skipped";
    case Reason::kReadError:
        return "read error; alarm skipped";
    case Reason::kNotPlayable:
        return "not a WAVE sound that can be played; the alarm will be silent";
    }
    return "skipped";
}

}  // namespace

AlarmMap LoadAlarmSchedule(const char* fileName, const SkippedLineReport& report)
{
    AlarmMap alarms;
    platform::FileReader file;
    platform::FileProblem problem = platform::FileProblem::kNone;
    if (!file.Open(fileName, problem)) {
        return alarms;
    }
    SoundCache sounds;
    LineAssembler lines;
    const auto add = [&](const std::string& line) {
        AddAlarm(alarms, sounds, SplitAlarmLine(line), lines.LineNumber(), report);
    };
    const auto skip = [&] {
        if (report) {
            report(SkippedAlarmLine{lines.LineNumber(), std::string(), Reason::kLineTooLong});
        }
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
            lines.End(add, skip);
            return alarms;
        }
        left -= static_cast<std::uint64_t>(count);
        lines.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), add, skip);
    }
}

std::string SkippedLineMessage(const char* fileName, const SkippedAlarmLine& line)
{
    std::string message = std::string(fileName) + ":" + std::to_string(line.lineNumber) + ": ";
    if (!line.path.empty()) {
        message += line.path + ": ";
    }
    return message + ReasonText(line.reason);
}
