/*
 * Turns the schedule file into a map from time of day to alarm, with the sounds already in memory.
 * Blocks of the file go through a LineAssembler; each line it delivers is split and passed to
 * AddAlarm, which gets the sound from SoundOf and adds a ring to the map. The SoundCache lives for
 * one load, while the images live on in the rings that share them. A bad line does not stop the
 * load: it is told to the report, if there is one, and reading goes on.
 */
#include "clock/alarms/AlarmSchedule.h"

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "clock/alarms/AlarmLine.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/WaveImage.h"

// AlarmEntry.h spells the type out to stay free of the platform, so the two definitions are held
// together only here.
static_assert(std::is_same_v<SoundBytes, platform::SoundImage>,
              "a player takes the schedule's sounds as they are");

namespace {

using Reason = SkippedAlarmLine::Reason;

// A sound file as one load read it: its image, or why there is none.
struct LoadedSound {
    platform::SoundImage image;
    // False with an image set means the file was read but cannot be played; AddAlarm keeps such an
    // alarm.
    bool playable = false;
    Reason problem = Reason::kMissing;  // when there is no image
};

// The sounds of one load, each file read once whatever spellings of its
// path name it; a path that could not be read is remembered too, so that
// it is not tried again.
struct SoundCache {
    std::map<platform::FileIdentity, LoadedSound> files;
    std::unordered_map<std::string, LoadedSound> unread;
    // Points into files and unread. Both maps keep their elements in place as they grow, and
    // nothing is erased during a load, so the pointers stay good.
    std::unordered_map<std::string, const LoadedSound*> paths;
    std::uint64_t total = 0;  // bytes of all images
};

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
    // kNone ends here too, so a failure that gave no problem still gets a reason.
    return Reason::kUnopenable;
}

// Looks for the path first, then opens the file and looks for its identity, and reads it only when
// both are new. Two spellings of one file thus share one image, which counts once towards the
// total.
const LoadedSound& SoundOf(SoundCache& cache, const std::string& path)
{
    const auto known = cache.paths.find(path);
    if (known != cache.paths.end()) {
        return *known->second;
    }
    const auto remember = [&cache, &path](const LoadedSound& sound) -> const LoadedSound& {
        cache.paths.emplace(path, &sound);
        return sound;
    };
    const auto unread = [&cache, &path, &remember](Reason problem) -> const LoadedSound& {
        LoadedSound failed;
        failed.problem = problem;
        return remember(cache.unread.emplace(path, std::move(failed)).first->second);
    };
    platform::FileReader file;
    platform::FileProblem problem = platform::FileProblem::kNone;
    if (!file.Open(path.c_str(), problem)) {
        return unread(ReasonOf(problem));
    }
    const auto same = cache.files.find(file.Identity());
    if (same != cache.files.end()) {
        return remember(same->second);
    }
    // A file over its own limit passes this test on purpose: ReadAll has the same limit, and the
    // file is not blamed on the total. A refused file adds nothing to the total, so a smaller one
    // named later may still fit.
    if (file.Size() <= kMaxSoundFileSize && cache.total + file.Size() > kMaxSoundImagesTotal) {
        return unread(Reason::kOverTotal);
    }
    std::vector<std::uint8_t> sound;
    if (!file.ReadAll(kMaxSoundFileSize, sound, problem)) {
        return unread(ReasonOf(problem));
    }
    LoadedSound loaded;
    // What the player will make of it, found once here so that a silent
    // alarm can be told at start-up.
    loaded.playable = platform::IsPlayableSound(sound.data(), sound.size());
    // The size has to be taken before the move below empties sound.
    cache.total += sound.size();
    loaded.image = std::make_shared<const std::vector<std::uint8_t>>(std::move(sound));
    return remember(cache.files.emplace(file.Identity(), std::move(loaded)).first->second);
}

// Checks run from cheap to costly, so a line with a bad time never opens its sound file. Most
// troubles end the line, but unread days and an unplayable sound are told and the alarm is kept.
// One line can therefore be reported twice, first for its days and then for its sound.
void AddAlarm(AlarmMap& alarms, SoundCache& sounds, const AlarmLine& line,
              std::size_t lineNumber, const SkippedLineReport& report)
{
    const auto tell = [&](Reason reason, std::string detail) {
        if (report) {
            report(SkippedAlarmLine{lineNumber, std::string(), reason, std::move(detail)});
        }
    };
    if (line.kind != "A") {
        if (line.kind == "a") {
            tell(Reason::kKindCase, line.kind);
        }
        return;
    }
    if (line.fields < 3) {
        tell(Reason::kTooFewFields, std::string());
        return;
    }
    if (!IsTimeOfDay(line.key)) {
        tell(Reason::kNotTimeOfDay, line.key);
        return;
    }
    // Only the days and the label are turned into UTF-8; the path stays in the file's own bytes
    // for opening.
    std::optional<AlarmDays> days = ParseAlarmDays(platform::FileTextAsUtf8(line.days));
    if (!days) {
        // Better an alarm on a day too many than a wake-up that never rings.
        tell(Reason::kDaysUnread, line.days);
        days = AlarmDays::Every();
    }
    const LoadedSound& sound = SoundOf(sounds, line.path);
    if (!sound.image || !sound.playable) {
        if (report) {
            report(SkippedAlarmLine{lineNumber, line.path,
                                    sound.image ? Reason::kNotPlayable : sound.problem, std::string()});
        }
        if (!sound.image) {
            return;
        }
    }
    // Reached only with an image, so a line whose sound could not be read takes no days from an
    // earlier one. If the time rings daily (0x7F) and this line names Mon-Fri (0x3E), the earlier
    // ring keeps 0x41, the weekend.
    alarms[line.key].Add(AlarmRing{sound.image, *days, platform::FileTextAsUtf8(line.label)});
}

std::string ReasonText(const SkippedAlarmLine& line)
{
    switch (line.reason) {
    case Reason::kKindCase:
        return "kind \"" + line.detail + "\" is not \"A\"; line skipped";
    case Reason::kTooFewFields:
        return "fewer than three fields (kind, time, sound file); line skipped";
    case Reason::kDaysUnread:
        return "days \"" + line.detail + "\" not understood; the alarm rings every day";
    case Reason::kNotTimeOfDay:
        return line.detail + ": not a time from 00:00:00 to 23:59:59 (HH:MM:SS); alarm skipped";
    case Reason::kLineTooLong:
        return "line longer than " + std::to_string(kMaxAlarmLineBytes) + " bytes; skipped";
    case Reason::kMissing:
        return "no such file; alarm skipped";
    case Reason::kUnopenable:
        return "cannot be opened; alarm skipped";
    case Reason::kNotRegular:
        return "not a regular file; alarm skipped";
    case Reason::kTooLarge:
        // The shift by 20 turns bytes into whole MiB.
        return "larger than " + std::to_string(kMaxSoundFileSize >> 20) + " MiB; alarm skipped";
    case Reason::kOverTotal:
        return "the schedule's sounds would pass " + std::to_string(kMaxSoundImagesTotal >> 20)
            + " MiB in all; alarm skipped";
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
        // The assembler raises its number before it delivers, so LineNumber() is already this
        // line's.
        AddAlarm(alarms, sounds, SplitAlarmLine(line), lines.LineNumber(), report);
    };
    const auto skip = [&] {
        if (report) {
            report(SkippedAlarmLine{lines.LineNumber(), std::string(), Reason::kLineTooLong,
                                    std::string()});
        }
    };
    std::vector<char> buffer(64 * 1024);
    std::uint64_t left = kMaxScheduleFileSize;
    bool first = true;
    for (;;) {
        // One byte past the limit tells whether the file ends there.
        const long count = file.Read(buffer.data(), static_cast<std::size_t>(
                                         std::min<std::uint64_t>(buffer.size(), left + 1)));
        if (count < 0) {
            return alarms;  // the unfinished line is dropped
        }
        if (count == 0) {
            // The file ended within the limit, so a last line without a line end is whole and
            // still counts.
            lines.End(add, skip);
            return alarms;
        }
        if (static_cast<std::uint64_t>(count) > left) {
            // Past the limit: the rest is ignored, a line cut here with it.
            lines.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(left)), add, skip);
            return alarms;
        }
        // When this reaches 0 the next read asks for a single byte: none means the file was
        // exactly at the limit, one means it goes on.
        left -= static_cast<std::uint64_t>(count);
        std::string_view bytes(buffer.data(), static_cast<std::size_t>(count));
        // Left in place, the mark would become part of the first line's kind, and an alarm there
        // would be passed over without a report.
        if (first && bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
            bytes.remove_prefix(kUtf8ByteOrderMark.size());
        }
        first = false;
        lines.Feed(bytes, add, skip);
    }
}

// Gives, for example, "Qarn.txt:3: wake.wav: no such file; alarm skipped". The path part is left
// out for troubles that came before the sound was looked at.
std::string SkippedLineMessage(const char* fileName, const SkippedAlarmLine& line)
{
    std::string message = std::string(fileName) + ":" + std::to_string(line.lineNumber) + ": ";
    if (!line.path.empty()) {
        message += line.path + ": ";
    }
    return message + ReasonText(line);
}

bool StillRings(SkippedAlarmLine::Reason reason)
{
    // kNotPlayable is not among these: its alarm stays in the map but makes no sound.
    return reason == Reason::kDaysUnread;
}

std::size_t SilentLines(const std::vector<SkippedAlarmLine>& told)
{
    std::vector<std::size_t> silent;
    for (const SkippedAlarmLine& line : told) {
        if (!StillRings(line.reason) && std::find(silent.begin(), silent.end(), line.lineNumber) == silent.end()) {
            silent.push_back(line.lineNumber);
        }
    }
    return silent.size();
}

LoadedSchedule LoadScheduleReportingSkips()
{
    LoadedSchedule loaded;
    // The report is called only while the load runs, so holding loaded by reference is sound, and
    // told is complete once alarms is assigned.
    loaded.alarms = LoadAlarmSchedule(kAlarmFileName, [&loaded](const SkippedAlarmLine& line) {
        platform::ReportDiagnostic(SkippedLineMessage(kAlarmFileName, line));
        loaded.told.push_back(line);
    });
    return loaded;
}
