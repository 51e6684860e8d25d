// The settings file as the clock keeps it in the user's configuration
// folder: what it reads, what it tells, and what a save may replace.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_config.Path().empty());
        ASSERT_EQ(mkdir(m_config.Path("sntp-clock").c_str(), 0755), 0);
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    }

    std::string Ini() const { return m_config.Path("sntp-clock/sntp-clock.ini"); }

    std::unique_ptr<platform::Settings> Open()
    {
        return platform::OpenSettings([this](const std::string& told) { m_told.push_back(told); });
    }

    static std::string Contents(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static mode_t Kind(const std::string& path)
    {
        struct stat status {};
        return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
    }

    const std::vector<std::pair<std::string, std::string>> m_values{{"window/x", "100"},
                                                                    {"window/y", "-30"}};
    TemporaryFolder m_config{"settings"};
    std::vector<std::string> m_told;
};

// What reads and saves cleanly tells nothing, and reads back what it saved
// with the keys it did not know kept.
TEST_F(SettingsFileTest, ARegularFileIsReadAndSavedSilently)
{
    const struct {
        const char* what;
        std::string bytes;  // empty: no file
        const char* x;      // what window/x reads, nullptr: nothing
    } rows[] = {
        {"no file", "", nullptr},
        {"as Qt wrote it", "[General]\nother=kept\n\n[window]\nx=5\ny=6\n", "5"},
        {"a byte-order mark", "\xEF\xBB\xBF[window]\nx=7\n", "7"},
        {"garbage around the values",
         std::string("\x01\x02\xff") + '\0' + "junk\n=nothing\n[window]\nx = 8 \nno equals here\n[",
         "8"},
        {"64 KiB exactly", "[window]\nx=9\n" + std::string(65536 - 13, '#'), "9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        unlink(Ini().c_str());
        if (!row.bytes.empty()) {
            Write(Ini(), row.bytes);
        }
        m_told.clear();
        {
            const auto settings = Open();
            const std::optional<std::string> x = settings->Read("window/x");
            EXPECT_EQ(x.value_or("<none>"), row.x ? row.x : "<none>");
            EXPECT_TRUE(settings->WriteAll(m_values));
        }
        EXPECT_EQ(m_told, std::vector<std::string>{});
        EXPECT_EQ(Kind(Ini()), S_IFREG);
        const auto again = Open();
        EXPECT_EQ(again->Read("window/x").value_or("<none>"), "100");
        EXPECT_EQ(again->Read("window/y").value_or("<none>"), "-30");
        if (row.bytes.find("other=kept") != std::string::npos) {
            EXPECT_EQ(again->Read("other").value_or("<none>"), "kept");
        }
    }
}

// A file that breaks a rule is told once and read as empty, and what stands
// at its path (or at the end of a link there) is left exactly as it was.
TEST_F(SettingsFileTest, AnythingButASmallRegularFileIsToldAndLeftAlone)
{
    const std::string target = m_config.Path("elsewhere");
    const struct {
        const char* what;
        void (*make)(const std::string& ini, const std::string& target);
        const char* told;
    } rows[] = {
        {"a FIFO", [](const std::string& ini, const std::string&) { mkfifo(ini.c_str(), 0644); },
         "not a regular file"},
        {"a link to a FIFO",
         [](const std::string& ini, const std::string& target) {
             mkfifo(target.c_str(), 0644);
             ASSERT_EQ(symlink(target.c_str(), ini.c_str()), 0);
         },
         "not a regular file"},
        {"a folder", [](const std::string& ini, const std::string&) { mkdir(ini.c_str(), 0755); },
         "not a regular file"},
        {"over 64 KiB",
         [](const std::string& ini, const std::string&) {
             Write(ini, "[window]\nx=9\n" + std::string(65536 - 12, '#'));
         },
         "larger than 64 KiB"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(Ini());
        std::filesystem::remove_all(target);
        row.make(Ini(), target);
        const mode_t kind = Kind(Ini());
        const std::string before = kind == S_IFREG ? Contents(Ini()) : "";
        m_told.clear();
        {
            const auto settings = Open();
            EXPECT_FALSE(settings->Read("window/x").has_value());
            // Told when read; a save then keeps nothing, and says it failed.
            EXPECT_FALSE(settings->WriteAll(m_values));
        }
        EXPECT_EQ(m_told, std::vector<std::string>{
                              Ini() + ": " + row.told + "; the defaults are used and nothing is kept"});
        EXPECT_EQ(Kind(Ini()), kind);
        if (kind == S_IFREG) {
            EXPECT_EQ(Contents(Ini()), before);
        }
        if (kind == S_IFLNK) {
            EXPECT_EQ(Kind(target), S_IFIFO);
        }
    }
}

// A save that would write more than the next start reads writes nothing,
// and what it could not keep is not written by a later save either.
TEST_F(SettingsFileTest, ASaveNeverWritesWhatTheNextStartCannotRead)
{
    const std::string large = "[window]\nx=9\nnote=" + std::string(65536 - 30, 'a') + "\n";
    Write(Ini(), large);
    const auto settings = Open();
    ASSERT_EQ(settings->Read("window/x").value_or("<none>"), "9");
    EXPECT_FALSE(settings->WriteAll({{"servers/1", std::string(100, 'b')}}));
    EXPECT_EQ(Contents(Ini()), large);
    EXPECT_TRUE(settings->WriteAll({{"window/note", "short"}}));
    const auto again = Open();
    EXPECT_EQ(again->Read("window/x").value_or("<none>"), "9");
    EXPECT_FALSE(again->Read("servers/1").has_value());
    EXPECT_EQ(m_told, std::vector<std::string>{});
}

// A save killed before its rename leaves its file beside the settings: the
// next save removes those a minute old, and nothing else.
TEST_F(SettingsFileTest, ASaveRemovesWhatAKilledSaveLeft)
{
    const std::string old = Ini() + ".Ab12Cd";
    const std::string young = Ini() + ".Xy34Zw";
    const std::string other = Ini() + ".bak";
    for (const std::string& path : {old, young, other}) {
        Write(path, "x");
    }
    const std::filesystem::file_time_type hourAgo =
        std::filesystem::last_write_time(old) - std::chrono::hours(1);
    std::filesystem::last_write_time(old, hourAgo);
    std::filesystem::last_write_time(other, hourAgo);
    EXPECT_TRUE(Open()->WriteAll(m_values));
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(young));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// Saves killed at random moments, most of them while the file is being
// written: the settings read whole each time, as one save or the other
// wrote them, and the next save removes what the killed ones left.
TEST_F(SettingsFileTest, ASaveKilledAtAnyMomentLeavesTheSettingsWhole)
{
    const std::vector<std::pair<std::string, std::string>> first{{"window/x", "1"},
                                                                 {"note/a", std::string(30000, 'a')}};
    const std::vector<std::pair<std::string, std::string>> second{{"window/x", "2"},
                                                                  {"note/a", std::string(30000, 'b')}};
    ASSERT_TRUE(Open()->WriteAll(first));
    const std::string firstText = Contents(Ini());
    ASSERT_TRUE(Open()->WriteAll(second));
    const std::string secondText = Contents(Ini());
    std::mt19937 random(7);
    int leftBehind = 0;
    for (int kill = 0; kill < 60; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const auto settings = Open();
            for (bool odd = false;; odd = !odd) {
                settings->WriteAll(odd ? first : second);
            }
        }
        usleep(std::uniform_int_distribution<useconds_t>(2000, 20000)(random));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = Contents(Ini());
        ASSERT_TRUE(now == firstText || now == secondText) << "kill " << kill << ": " << now.size();
        for (const auto& entry : std::filesystem::directory_iterator(m_config.Path("sntp-clock"))) {
            if (entry.path() != Ini()) {
                ++leftBehind;
                // As a minute after the kill.
                std::filesystem::last_write_time(
                    entry.path(), std::filesystem::last_write_time(entry.path()) - std::chrono::hours(1));
            }
        }
    }
    // Otherwise no kill came while a file was written, and this proves little.
    EXPECT_GT(leftBehind, 0);
    EXPECT_TRUE(Open()->WriteAll(first));
    EXPECT_EQ(Contents(Ini()), firstText);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_config.Path("sntp-clock"))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"sntp-clock.ini"});
}

// A link to a regular file stays a link; the file it names is saved.
TEST_F(SettingsFileTest, ASaveThroughALinkKeepsTheLink)
{
    const std::string target = m_config.Path("dotfiles.ini");
    Write(target, "[window]\nx=1\n");
    ASSERT_EQ(symlink(target.c_str(), Ini().c_str()), 0);
    {
        const auto settings = Open();
        EXPECT_EQ(settings->Read("window/x").value_or("<none>"), "1");
        EXPECT_TRUE(settings->WriteAll(m_values));
    }
    EXPECT_EQ(m_told, std::vector<std::string>{});
    EXPECT_EQ(Kind(Ini()), S_IFLNK);
    EXPECT_EQ(Contents(target), "[window]\nx=100\ny=-30\n");
}

// Something other than a regular file put there while the clock ran is
// not replaced by its save.
TEST_F(SettingsFileTest, ASaveNeverReplacesWhatIsNotARegularFile)
{
    const auto settings = Open();
    ASSERT_EQ(mkfifo(Ini().c_str(), 0644), 0);
    EXPECT_FALSE(settings->WriteAll(m_values));
    EXPECT_EQ(Kind(Ini()), S_IFIFO);
}

// A device, made here (only root may), and a link to it: read as nothing
// and never replaced.
TEST_F(SettingsFileTest, ADeviceIsNeverReplaced)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root makes a device node";
    }
    const std::string device = m_config.Path("null");
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(symlink(device.c_str(), Ini().c_str()), 0);
    {
        const auto settings = Open();
        EXPECT_FALSE(settings->WriteAll(m_values));
    }
    EXPECT_EQ(m_told.size(), 1u);
    EXPECT_EQ(Kind(device), S_IFCHR);
    EXPECT_EQ(Kind(Ini()), S_IFLNK);
}

}  // namespace
