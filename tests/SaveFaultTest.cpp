// Saves that the disk refuses: the settings and the alarm schedule on a
// small tmpfs, full or read-only, mounted in the mount namespace that
// in-netns gives the test.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clock/alarms/AlarmFileStore.h"
#include "platform/Settings.h"
#include "tests/support/TemporaryFolder.h"

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes until the disk is full; true when it is.
bool FillDisk(const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 1 << 16 && file; ++i) {
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
        file.flush();
    }
    return !file;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Never a mount where the machine's own programs would see it: the test
// must have a mount namespace other than the one it was started from.
bool InTheMachinesMountNamespace()
{
    struct stat own {}, parents {};
    const std::string parent = "/proc/" + std::to_string(getppid()) + "/ns/mnt";
    return stat("/proc/self/ns/mnt", &own) != 0 || stat(parent.c_str(), &parents) != 0
        || (own.st_ino == parents.st_ino && own.st_dev == parents.st_dev);
}

// A save that finds no room says so, keeps the file as it was and leaves
// nothing beside it; what it could not write is not written by the save
// that follows once there is room again, so that its failure stays the
// final word.
TEST(SaveFaultTest, ASaveWithoutRoomFailsWholeAndStaysFailed)
{
    ASSERT_FALSE(InTheMachinesMountNamespace()) << "run in tests/in-netns";
    TemporaryFolder config("full-disk");
    ASSERT_FALSE(config.Path().empty());
    ASSERT_EQ(mount("tmpfs", config.Path().c_str(), "tmpfs", 0, "size=256k"), 0)
        << "no tmpfs: " << std::strerror(errno);
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const std::string folder = config.Path("sntp-clock");
    const std::string ini = folder + "/sntp-clock.ini";
    const std::string filler = config.Path("filler");
    {
        std::vector<std::string> told;
        const auto settings =
            platform::OpenSettings([&told](const std::string& text) { told.push_back(text); });
        ASSERT_TRUE(settings->WriteAll({{"servers/1", "first.test"}, {"window/x", "1"}}));
        const std::string before = Contents(ini);

        ASSERT_TRUE(FillDisk(filler));
        EXPECT_FALSE(settings->WriteAll({{"servers/1", "second.test"},
                                         {"note/long", std::string(8192, 'n')}}));
        EXPECT_EQ(Contents(ini), before);
        EXPECT_EQ(Names(folder), std::vector<std::string>{"sntp-clock.ini"});

        ASSERT_EQ(unlink(filler.c_str()), 0);
        EXPECT_TRUE(settings->WriteAll({{"window/x", "2"}}));
        EXPECT_EQ(told, std::vector<std::string>{});
    }
    const auto again = platform::OpenSettings([](const std::string&) {});
    EXPECT_EQ(again->Read("servers/1").value_or("<none>"), "first.test");
    EXPECT_EQ(again->Read("window/x").value_or("<none>"), "2");
    EXPECT_FALSE(again->Read("note/long").has_value());
    EXPECT_EQ(Names(folder), std::vector<std::string>{"sntp-clock.ini"});
    EXPECT_EQ(umount(config.Path().c_str()), 0);
}

// The alarm editor's saves on a full disk and on a read-only one: each
// fails whole, says why, and leaves nothing beside the file.
TEST(SaveFaultTest, AnAlarmSaveTheDiskRefusesLeavesTheOldFileWhole)
{
    ASSERT_FALSE(InTheMachinesMountNamespace()) << "run in tests/in-netns";
    TemporaryFolder folder("alarm-save");
    ASSERT_FALSE(folder.Path().empty());
    ASSERT_EQ(mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, "size=256k"), 0)
        << std::strerror(errno);
    const std::string schedule = folder.Path("Qarn.txt");
    const std::string before = "# mine\r\nA, 07:30:00, wake.wav\r\n";
    std::ofstream(schedule, std::ios::binary) << before;
    {
        AlarmFileStore store(schedule, "\n");
        store.File().Add({"08:00:00", "b.wav", "", std::string(20000, 'l'), true});
        ASSERT_TRUE(FillDisk(folder.Path("filler")));
        std::string why;
        EXPECT_EQ(store.Save(why), AlarmFileStore::Saved::kFailed);
        EXPECT_EQ(why, std::strerror(ENOSPC));
        EXPECT_EQ(Contents(schedule), before);
        ASSERT_EQ(unlink(folder.Path("filler").c_str()), 0);
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"Qarn.txt"});
    }
    ASSERT_EQ(mount(nullptr, folder.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    {
        AlarmFileStore store(schedule, "\n");
        store.File().Add({"08:00:00", "b.wav", "", "", true});
        std::string why;
        EXPECT_EQ(store.Save(why), AlarmFileStore::Saved::kFailed);
        EXPECT_EQ(why, std::strerror(EROFS));
        EXPECT_EQ(Contents(schedule), before);
    }
    EXPECT_EQ(umount(folder.Path().c_str()), 0);
}

}  // namespace
