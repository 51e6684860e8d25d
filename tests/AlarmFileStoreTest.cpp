// The alarm editor's saves of the schedule file: made when missing, never
// over a file changed since it was read, never over one too large to read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "clock/alarms/AlarmFileStore.h"
#include "clock/alarms/AlarmSchedule.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class AlarmFileStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_folder.Path().empty()); }

    std::string Schedule() const { return m_folder.Path("Qarn.txt"); }

    std::string Contents() const
    {
        std::ifstream file(Schedule(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void Write(const std::string& bytes) const
    {
        std::ofstream(Schedule(), std::ios::binary) << bytes;
    }

    static AlarmEdit Edit() { return {"08:00:00", "b.wav", "Mon-Fri", "Work", true}; }

    TemporaryFolder m_folder{"alarm-store"};
};

TEST_F(AlarmFileStoreTest, TheFirstSaveMakesTheFileAndTheNextFollowsIt)
{
    AlarmFileStore store(Schedule(), "\n");
    EXPECT_EQ(store.HowOpened(), AlarmFileStore::Opened::kMissing);
    store.File().Add(Edit());
    std::string why;
    ASSERT_EQ(store.Save(why), AlarmFileStore::Saved::kSaved) << why;
    EXPECT_EQ(Contents(), "A, 08:00:00, b.wav, Mon-Fri, Work\n");
    // What it saved is what it expects to find next time.
    store.File().SetOn(store.File().Entries()[0].index, false);
    ASSERT_EQ(store.Save(why), AlarmFileStore::Saved::kSaved) << why;
    EXPECT_EQ(Contents(), "#A, 08:00:00, b.wav, Mon-Fri, Work\n");
    // And the schedule reads it as the editor wrote it.
    EXPECT_TRUE(LoadAlarmSchedule(Schedule().c_str()).empty());
}

TEST_F(AlarmFileStoreTest, AFileChangedSinceItWasReadIsNotOverwritten)
{
    const struct {
        const char* name;
        const char* first;        // nullptr: no file
        const char* meanwhile;    // nullptr: removed
    } rows[] = {
        {"changed", "A, 07:00:00, a.wav\n", "A, 07:00:00, a.wav\nA, 09:00:00, c.wav\n"},
        {"removed", "A, 07:00:00, a.wav\n", nullptr},
        {"made meanwhile", nullptr, "A, 09:00:00, c.wav\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        unlink(Schedule().c_str());
        if (row.first != nullptr) {
            Write(row.first);
        }
        AlarmFileStore store(Schedule(), "\n");
        store.File().Add(Edit());
        unlink(Schedule().c_str());
        if (row.meanwhile != nullptr) {
            Write(row.meanwhile);
        }
        std::string why;
        EXPECT_EQ(store.Save(why), AlarmFileStore::Saved::kChangedOnDisk);
        EXPECT_EQ(Contents(), row.meanwhile != nullptr ? row.meanwhile : "");
        EXPECT_EQ(std::filesystem::exists(Schedule()), row.meanwhile != nullptr);
    }
}

// A file past what the reader reads would lose its end: never saved. So
// is one that cannot be read, and a folder or FIFO in its place.
TEST_F(AlarmFileStoreTest, WhatCannotBeReadWholeIsNeverSaved)
{
    Write("A, 07:00:00, a.wav\n");
    ASSERT_EQ(truncate(Schedule().c_str(), static_cast<off_t>(kMaxScheduleFileSize + 1)), 0);
    {
        AlarmFileStore store(Schedule(), "\n");
        EXPECT_EQ(store.HowOpened(), AlarmFileStore::Opened::kTooLarge);
        store.File().Add(Edit());
        std::string why;
        EXPECT_EQ(store.Save(why), AlarmFileStore::Saved::kRefused);
        struct stat status {};
        ASSERT_EQ(stat(Schedule().c_str(), &status), 0);
        EXPECT_EQ(static_cast<std::uint64_t>(status.st_size), kMaxScheduleFileSize + 1);
    }
    unlink(Schedule().c_str());
    ASSERT_EQ(mkfifo(Schedule().c_str(), 0600), 0);
    {
        AlarmFileStore store(Schedule(), "\n");
        EXPECT_EQ(store.HowOpened(), AlarmFileStore::Opened::kUnreadable);
        std::string why;
        EXPECT_EQ(store.Save(why), AlarmFileStore::Saved::kRefused);
        struct stat status {};
        ASSERT_EQ(lstat(Schedule().c_str(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
    }
}

}  // namespace
