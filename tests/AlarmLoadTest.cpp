// Loading the schedule from files the test makes: what becomes an alarm,
// what is skipped, and that no file can make loading wait.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "clock/alarms/AlarmLine.h"
#include "clock/alarms/AlarmSchedule.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class AlarmLoadTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_folder.Path().empty()); }

    std::string Path(const std::string& name) const { return m_folder.Path(name); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    AlarmMap Load(const std::string& schedule)
    {
        Write("Qarn.txt", schedule);
        return LoadAlarmSchedule(Path("Qarn.txt").c_str());
    }

    // The same, with each line that will not sound told into told, as the
    // clock tells it, unless its reason is left out.
    AlarmMap LoadTelling(const std::string& schedule, std::vector<std::string>& told,
                         std::optional<SkippedAlarmLine::Reason> leftOut = std::nullopt)
    {
        Write("Qarn.txt", schedule);
        return LoadAlarmSchedule(Path("Qarn.txt").c_str(), [&](const SkippedAlarmLine& line) {
            if (line.reason != leftOut) {
                told.push_back(SkippedLineMessage("Qarn.txt", line));
            }
        });
    }

    std::string Sound(const AlarmMap& alarms, const std::string& key) const
    {
        const auto found = alarms.find(key);
        if (found == alarms.end()) {
            return "<none>";
        }
        const SoundBytes& sound = found->second.m_rings.back().sound;
        return std::string(sound->begin(), sound->end());
    }

    TemporaryFolder m_folder{"alarms"};
};

TEST_F(AlarmLoadTest, MissingScheduleGivesNoAlarms)
{
    EXPECT_TRUE(LoadAlarmSchedule(Path("Qarn.txt").c_str()).empty());
}

TEST_F(AlarmLoadTest, LinesBecomeArmedAlarmsWithTheirSounds)
{
    Write("a.wav", "sound a");
    Write("b.wav", std::string("sound\0b", 7));
    const AlarmMap alarms = Load("A,07:30:00," + Path("a.wav") + "\r\n"
                                 "\n"
                                 "  \t\n"
                                 "A , 23:55:00 , " + Path("b.wav") + " \r\n"
                                 "# A,01:00:00," + Path("a.wav") + "\n"
                                 "a,02:00:00," + Path("a.wav") + "\n"
                                 "A,7:30:00," + Path("a.wav") + "\n"
                                 "A,08:00:00\n"
                                 "A,09:00:00,\n"
                                 "A,10:00:00," + Path("a.wav"));  // no line end
    EXPECT_EQ(alarms.size(), 3u);
    EXPECT_EQ(Sound(alarms, "07:30:00"), "sound a");
    EXPECT_EQ(Sound(alarms, "23:55:00"), std::string("sound\0b", 7));
    EXPECT_EQ(Sound(alarms, "10:00:00"), "sound a");
    for (const auto& [key, entry] : alarms) {
        EXPECT_TRUE(entry.m_armed) << key;
    }
}

TEST_F(AlarmLoadTest, AByteOrderMarkBeforeTheFirstLineIsSkipped)
{
    Write("a.wav", "sound a");
    const AlarmMap alarms = Load("\xEF\xBB\xBF" "A,07:30:00," + Path("a.wav") + "\nA,07:31:00,"
                                 + Path("a.wav") + "\n\xEF\xBB\xBF" "A,07:32:00," + Path("a.wav"));
    EXPECT_EQ(Sound(alarms, "07:30:00"), "sound a");
    EXPECT_EQ(Sound(alarms, "07:31:00"), "sound a");
    // Only before the first line: elsewhere it is part of the kind.
    EXPECT_EQ(Sound(alarms, "07:32:00"), "<none>");
}

TEST_F(AlarmLoadTest, LaterLineWithTheSameKeyReplacesTheEarlier)
{
    Write("first.wav", "first");
    Write("second.wav", "second");
    const AlarmMap alarms = Load("A,07:30:00," + Path("first.wav") + "\nA,07:30:00,"
                                 + Path("second.wav") + "\n");
    EXPECT_EQ(alarms.size(), 1u);
    EXPECT_EQ(Sound(alarms, "07:30:00"), "second");
}

TEST_F(AlarmLoadTest, SoundsThatAreNotRegularFilesAreSkippedAtOnce)
{
    Write("ok.wav", "ok");
    mkdir(Path("folder.wav").c_str(), 0700);
    mkfifo(Path("fifo.wav").c_str(), 0600);  // no writer: opening it could wait forever
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Path("socket.wav").c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const AlarmMap alarms = Load("A,01:00:00," + Path("missing.wav") + "\n"
                                 "A,02:00:00," + Path("folder.wav") + "\n"
                                 "A,03:00:00," + Path("fifo.wav") + "\n"
                                 "A,04:00:00," + Path("socket.wav") + "\n"
                                 "A,05:00:00,/dev/zero\n"
                                 "A,06:00:00," + Path("ok.wav") + "\n");
    close(listener);
    EXPECT_EQ(alarms.size(), 1u);
    EXPECT_EQ(Sound(alarms, "06:00:00"), "ok");
}

TEST_F(AlarmLoadTest, ScheduleThatIsNotARegularFileGivesNoAlarms)
{
    mkfifo(Path("Qarn.txt").c_str(), 0600);
    EXPECT_TRUE(LoadAlarmSchedule(Path("Qarn.txt").c_str()).empty());
    EXPECT_TRUE(LoadAlarmSchedule(m_folder.Path().c_str()).empty());
}

TEST_F(AlarmLoadTest, SoundsOver64MiBAreSkipped)
{
    // Sparse files: no disk is used for their zeros.
    ASSERT_EQ(truncate((Write("limit.wav", ""), Path("limit.wav")).c_str(), 64 << 20), 0);
    ASSERT_EQ(truncate((Write("over.wav", ""), Path("over.wav")).c_str(), (64 << 20) + 1), 0);
    const AlarmMap alarms = Load("A,01:00:00," + Path("limit.wav") + "\nA,02:00:00,"
                                 + Path("over.wav") + "\n");
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms.at("01:00:00").m_rings.back().sound->size(), std::size_t{64} << 20);
}

TEST_F(AlarmLoadTest, LinesNamingOneFileShareItsImage)
{
    Write("a.wav", "sound a");
    Write("b.wav", "sound b");
    const AlarmMap alarms = Load("A,01:00:00," + Path("a.wav") + "\nA,02:00:00," + Path("./a.wav")
                                 + "\nA,03:00:00," + Path("a.wav") + "\nA,04:00:00,"
                                 + Path("b.wav") + "\nA,05:00:00," + Path("gone.wav")
                                 + "\nA,06:00:00," + Path("gone.wav") + "\n");
    ASSERT_EQ(alarms.size(), 4u);
    EXPECT_EQ(alarms.at("01:00:00").m_rings.back().sound, alarms.at("03:00:00").m_rings.back().sound);
    // Another spelling of the path names the same file: the same image.
    EXPECT_EQ(alarms.at("02:00:00").m_rings.back().sound, alarms.at("01:00:00").m_rings.back().sound);
    EXPECT_EQ(Sound(alarms, "04:00:00"), "sound b");
}

// Sparse files: about 64 MiB each that use no disk. Four fill the bound of
// all images but for 16 bytes; a fifth is told and skipped, and a small one
// still sounds.
TEST_F(AlarmLoadTest, TheSoundsTogetherAreBounded)
{
    std::string schedule;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "big" + std::to_string(i) + ".wav";
        Write(name, "");
        ASSERT_EQ(truncate(Path(name).c_str(), (64 << 20) - (i == 3 ? 16 : 0)), 0);
        // Every spelling of the first counts once.
        schedule += "A,01:0" + std::to_string(i) + ":00," + Path(name) + "\n"
            + "A,02:0" + std::to_string(i) + ":00," + m_folder.Path() + "/./" + name + "\n";
    }
    Write("small.wav", "small");
    schedule += "A,03:00:00," + Path("small.wav") + "\n";
    std::vector<std::string> messages;
    const AlarmMap alarms =
        LoadTelling(schedule, messages, SkippedAlarmLine::Reason::kNotPlayable);
    const std::string over = ": the schedule's sounds would pass 256 MiB in all; alarm skipped";
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Qarn.txt:9: " + Path("big4.wav") + over,
                            "Qarn.txt:10: " + m_folder.Path() + "/./big4.wav" + over}));
    EXPECT_EQ(alarms.size(), 9u);
    EXPECT_EQ(alarms.at("01:03:00").m_rings.back().sound, alarms.at("02:03:00").m_rings.back().sound);
    EXPECT_EQ(Sound(alarms, "03:00:00"), "small");
}

// Sparse schedules: a line of a gigabyte is skipped without being held, and
// only the first 64 MiB of a file are read.
TEST_F(AlarmLoadTest, LongLinesAndLongSchedulesAreBounded)
{
    Write("a.wav", "sound a");
    const std::string before = "A,01:00:00," + Path("a.wav") + "\nA,02:00:00,";
    const std::string after = "\nA,03:00:00," + Path("a.wav") + "\n";
    Write("Qarn.txt", before);
    // A second line a gigabyte long, then a good one: past 64 MiB, ignored.
    ASSERT_EQ(truncate(Path("Qarn.txt").c_str(), std::int64_t{1} << 30), 0);
    std::ofstream(Path("Qarn.txt"), std::ios::binary | std::ios::app) << after;
    AlarmMap alarms = LoadAlarmSchedule(Path("Qarn.txt").c_str());
    EXPECT_EQ(alarms.size(), 1u);
    EXPECT_EQ(Sound(alarms, "01:00:00"), "sound a");

    // A last line without a line end that ends exactly at the cap is read;
    // one byte more and it is cut there, and dropped.
    const std::string last = "\nA,04:00:00," + Path("a.wav");
    for (const std::uint64_t size : {kMaxScheduleFileSize, kMaxScheduleFileSize + 1}) {
        Write("Qarn.txt", before + Path("a.wav") + "\n");
        ASSERT_EQ(truncate(Path("Qarn.txt").c_str(), static_cast<off_t>(size - last.size())), 0);
        std::ofstream(Path("Qarn.txt"), std::ios::binary | std::ios::app) << last;
        alarms = LoadAlarmSchedule(Path("Qarn.txt").c_str());
        EXPECT_EQ(Sound(alarms, "04:00:00"), size == kMaxScheduleFileSize ? "sound a" : "<none>")
            << size;
    }

    // A line too long to name an alarm, then a good one, all within the cap.
    Write("Qarn.txt", before + std::string(kMaxAlarmLineBytes, 'x') + after);
    alarms = LoadAlarmSchedule(Path("Qarn.txt").c_str());
    EXPECT_EQ(alarms.size(), 2u);
    EXPECT_EQ(Sound(alarms, "03:00:00"), "sound a");
}

// A canonical 8 kHz mono 8-bit PCM WAVE of four samples.
std::string SmallWave()
{
    const unsigned char bytes[] = {
        'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0,
        'd', 'a', 't', 'a', 4, 0, 0, 0, 0x80, 0x90, 0x80, 0x70};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Each alarm line that will not sound is told, with its number, its path
// and why; lines of another kind, comments and empty lines are not alarms
// and are not told.
TEST_F(AlarmLoadTest, EachAlarmLineThatWillNotSoundIsReported)
{
    Write("ok.wav", SmallWave());
    Write("noise.wav", "not a wave");
    mkdir(Path("folder.wav").c_str(), 0700);
    ASSERT_EQ(truncate((Write("over.wav", ""), Path("over.wav")).c_str(), (64 << 20) + 1), 0);
    const std::string schedule = "# alarms\n"
                                 "A,01:00:00," + Path("ok.wav") + "\n"
                                 "A,02:00:00," + Path("missing.wav") + "\n"
                                 "a,03:00:00," + Path("missing.wav") + "\n"
                                 "A,04:00:00," + Path("folder.wav") + "\n"
                                 "A,05:00:00,/dev/zero\n"
                                 "A,06:00:00," + Path("over.wav") + "\n"
                                 + std::string(kMaxAlarmLineBytes + 1, 'x') + "\n"
                                 "A,07:00:00," + Path("noise.wav") + "\n"
                                 "A,08:00:00," + Path("missing.wav") + "\n"  // again
                                 "A,7:30:00," + Path("ok.wav") + "\n"
                                 "A,24:00:00," + Path("ok.wav") + "\n"
                                 "A,07:60:00," + Path("ok.wav") + "\n"
                                 "A,07:30:00 PM," + Path("ok.wav") + "\n"
                                 "A,07:30:00\n"
                                 "\n"
                                 "#\n"
                                 "B,09:00:00," + Path("ok.wav") + "\n"
                                 "A,23:59:59," + Path("ok.wav") + ",loud\n"
                                 "A,00:00:00," + Path("missing.wav");  // without a line end
    std::vector<std::string> messages;
    const AlarmMap alarms = LoadTelling(schedule, messages);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Qarn.txt:3: " + Path("missing.wav") + ": no such file; alarm skipped",
                            "Qarn.txt:4: kind \"a\" is not \"A\"; line skipped",
                            "Qarn.txt:5: " + Path("folder.wav") + ": not a regular file; alarm skipped",
                            "Qarn.txt:6: /dev/zero: not a regular file; alarm skipped",
                            "Qarn.txt:7: " + Path("over.wav") + ": larger than 64 MiB; alarm skipped",
                            "Qarn.txt:8: line longer than 8192 bytes; skipped",
                            "Qarn.txt:9: " + Path("noise.wav")
                                + ": not a WAVE sound that can be played; the alarm will be silent",
                            "Qarn.txt:10: " + Path("missing.wav") + ": no such file; alarm skipped",
                            "Qarn.txt:11: 7:30:00: not a time from 00:00:00 to 23:59:59 (HH:MM:SS); alarm skipped",
                            "Qarn.txt:12: 24:00:00: not a time from 00:00:00 to 23:59:59 (HH:MM:SS); alarm skipped",
                            "Qarn.txt:13: 07:60:00: not a time from 00:00:00 to 23:59:59 (HH:MM:SS); alarm skipped",
                            "Qarn.txt:14: 07:30:00 PM: not a time from 00:00:00 to 23:59:59 (HH:MM:SS); alarm skipped",
                            "Qarn.txt:15: fewer than three fields (kind, time, sound file); line skipped",
                            "Qarn.txt:19: days \"loud\" not understood; the alarm rings every day",
                            "Qarn.txt:20: " + Path("missing.wav") + ": no such file; alarm skipped",
                        }));
    // The silent one stays, as it always has: its turn still cuts a sound off.
    EXPECT_EQ(alarms.size(), 3u);
    EXPECT_EQ(Sound(alarms, "23:59:59"), SmallWave());
    EXPECT_EQ(Sound(alarms, "07:00:00"), "not a wave");
}

// The days and the label of each line; a later line of the same time takes
// the days it names from those before; days that do not read as days ring
// every day, and are told.
TEST_F(AlarmLoadTest, DaysAndLabelsComeFromTheirFields)
{
    Write("a.wav", "sound a");
    Write("b.wav", "sound b");
    std::vector<std::string> messages;
    const AlarmMap alarms = LoadTelling("A,07:00:00," + Path("a.wav") + ",,Every day\n"
                                        "A,07:00:00," + Path("b.wav") + ",土日, 週末 , late\n"
                                        "A,08:00:00," + Path("a.wav") + ",Mon-Fir,Typo\n"
                                        "A,09:00:00," + Path("a.wav") + ",Tue\n"
                                        "A,09:00:00," + Path("b.wav") + ",Tue\n",
                                        messages, SkippedAlarmLine::Reason::kNotPlayable);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Qarn.txt:3: days \"Mon-Fir\" not understood; the alarm rings every day"});
    const auto rings = [&alarms](const std::string& key) {
        std::string text;
        for (const AlarmRing& ring : alarms.at(key).m_rings) {
            text += std::string(ring.sound->begin(), ring.sound->end()) + " on "
                + std::to_string(ring.days.Mask()) + " (" + ring.label + ");";
        }
        return text;
    };
    EXPECT_EQ(rings("07:00:00"), "sound a on 62 (Every day);sound b on 65 (週末 , late);");
    EXPECT_EQ(rings("08:00:00"), "sound a on 127 (Typo);");
    EXPECT_EQ(rings("09:00:00"), "sound b on 4 ();");
}

}  // namespace
