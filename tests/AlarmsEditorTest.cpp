// What the alarms' dialog lists and what its changes write: the editor
// over a real schedule file, with a window that notes its reloads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clock/window/AlarmsEditor.h"
#include "tests/support/SilentWave.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UtcAt.h"

namespace {

// A window at Tuesday 2026-12-22 06:00:00, UTC as its zone.
class NotingHost final : public AlarmsEditorHost {
public:
    explicit NotingHost(std::string path) : m_path(std::move(path)) {}

    // Runs the real loader over the file as it stands now and hands back just the lines it
    // skipped; the alarms themselves are dropped. The count lets a test tell whether a change led
    // to a reload.
    std::vector<SkippedAlarmLine> ReloadAlarms() override
    {
        ++reloads;
        std::vector<SkippedAlarmLine> told;
        LoadAlarmSchedule(m_path.c_str(), [&told](const SkippedAlarmLine& line) { told.push_back(line); });
        return told;
    }
    // A fixed second, so the next ring a row names doesn't depend on the day the test runs.
    std::optional<LocalTimeValue> ShownSecond() override
    {
        return UtcAt(2026, 12, 22, 6, 0, 0).UnixSeconds();
    }
    void PlayOnce(const SoundBytes& sound) override { played.push_back(std::string(sound->begin(), sound->end())); }
    int SnoozeMinutes() override { return minutes; }
    void SetSnoozeMinutes(int chosen) override { minutes = chosen; }

    int reloads = 0;
    int minutes = 10;
    std::vector<std::string> played;

private:
    std::string m_path;
};

// Googletest builds this fixture anew for each test, so each starts with its own folder and an
// unedited schedule.
class AlarmsEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        // Plain text on purpose: the file exists and loads, but its rows must say that it will not
        // sound.
        std::ofstream(m_folder.Path("wake.wav")) << "not a wave";
        WriteSilence(m_folder.Path("chime.wav"), 800);  // a tenth of a second
        Write(kWritten);
    }

    std::string Schedule() const { return m_folder.Path("Qarn.txt"); }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // bytes can be read back straight afterwards.
    void Write(const std::string& bytes) const { std::ofstream(Schedule(), std::ios::binary) << bytes; }
    std::string Contents() const
    {
        std::ifstream file(Schedule(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string Wake() const { return m_folder.Path("wake.wav"); }

    std::vector<std::string> Listed(AlarmsEditor& editor) const
    {
        std::vector<std::string> listed;
        for (const platform::AlarmListRow& row : editor.Rows()) {
            listed.push_back(std::string(row.on ? "on " : "off ") + row.time + "|" + row.days + "|"
                             + row.label + "|" + row.state);
        }
        return listed;
    }

    // Must stay declared before kWritten, whose initializer asks it for paths: members are
    // initialized in order of declaration.
    TemporaryFolder m_folder{"alarms-editor"};
    // The comment line is no row, so row 0 is the 07:30:00 line and row 5 the 06:30:00 one. The
    // spacing after commas differs between lines so that a rewrite of an untouched line would
    // show.
    const std::string kWritten = "# mine\r\n"
                                 "A, 07:30:00, " + Wake() + ", Mon-Fri, Wake up\r\n"
                                 "#A, 08:00:00, " + Wake() + "\r\n"
                                 "A, 09:00:00, missing.wav\r\n"
                                 "A,10:00:00," + Wake() + ",Mon-Fir\r\n"
                                 "a, 11:00:00, " + Wake() + "\r\n"
                                 "A, 06:30:00, " + m_folder.Path("chime.wav") + ", Sat Sun\r\n";
};

TEST_F(AlarmsEditorTest, ListsEachAlarmWithItsStateAsTheWindowRingsIt)
{
    NotingHost host(Schedule());
    AlarmsEditor editor(Schedule(), host);
    EXPECT_EQ(host.reloads, 1);
    // Rows keep the order of the file, not of time. The misspelt days give two reasons, joined by
    // "; ". From Tuesday the 22nd, the next of Sat Sun is Saturday the 26th.
    EXPECT_EQ(Listed(editor), (std::vector<std::string>{
                                  "on 07:30:00|月–金|Wake up|再生できる WAVE ではないので鳴りません",
                                  "off 08:00:00|毎日||オフ",
                                  "on 09:00:00|毎日||音のファイルがありません",
                                  "on 10:00:00|Mon-Fir||曜日を読めないので毎日鳴ります; "
                                  "再生できる WAVE ではないので鳴りません",
                                  "on 11:00:00|毎日||種類が \"A\" ではありません",
                                  "on 06:30:00|土 日||次は 2026年12月26日 06:30:00",
                              }));
}

TEST_F(AlarmsEditorTest, EachChangeIsSavedAtOnceAndReadAgain)
{
    NotingHost host(Schedule());
    AlarmsEditor editor(Schedule(), host);
    editor.Rows();
    // Refused in the dialog: nothing written.
    EXPECT_EQ(editor.Apply(std::nullopt, {"06:00:00", 0, "", Wake()}), "曜日を 1 つ以上選んでください");
    // A comma separates the fields of a line, so a path holding one could not be read back whole.
    EXPECT_EQ(editor.Apply(std::nullopt, {"06:00:00", 0x7F, "", "a,b.wav"}),
              "音のファイルのパスに \",\" は使えません");
    EXPECT_EQ(editor.Apply(std::nullopt, {"06:00:00", 0x7F, "", ""}), "音のファイルを選んでください");
    // Row 4 is the line of kind "a".
    EXPECT_EQ(editor.SetOn(4, false), "種類が \"A\" ではありません");
    EXPECT_EQ(Contents(), kWritten);
    EXPECT_EQ(host.reloads, 1);

    // Added, then the second switched on, the first changed: each line's
    // own bytes alone.
    EXPECT_EQ(editor.Apply(std::nullopt, {"06:15:00", 0x41, "Weekend, late", Wake()}), "");
    editor.Rows();
    // Row 1 is the line behind "#": switching it on takes away that one character.
    EXPECT_EQ(editor.SetOn(1, true), "");
    editor.Rows();
    platform::AlarmFields changed = editor.FieldsOf(0);
    // Bit 0 is Sunday and bit 6 Saturday: Monday to Friday are bits 1 to 5, 0x3E. The 0x41 added
    // above is bits 0 and 6, written as Sat Sun.
    EXPECT_EQ(changed.days, 0x3E);
    EXPECT_EQ(changed.label, "Wake up");
    changed.time = "07:45:00";
    EXPECT_EQ(editor.Apply(0, changed), "");
    // The new alarm goes at the end. Its label keeps its comma, being the last field.
    EXPECT_EQ(Contents(), "# mine\r\n"
                          "A, 07:45:00, " + Wake() + ", Mon-Fri, Wake up\r\n"
                          "A, 08:00:00, " + Wake() + "\r\n"
                          "A, 09:00:00, missing.wav\r\n"
                          "A,10:00:00," + Wake() + ",Mon-Fir\r\n"
                          "a, 11:00:00, " + Wake() + "\r\n"
                          "A, 06:30:00, " + m_folder.Path("chime.wav") + ", Sat Sun\r\n"
                          "A, 06:15:00, " + Wake() + ", Sat Sun, Weekend, late\r\n");
    // One from building the editor and one for each of the three saved changes; the refusals added
    // none.
    EXPECT_EQ(host.reloads, 4);
    editor.Rows();
    EXPECT_EQ(editor.Remove(2), "");
    EXPECT_EQ(Contents().find("missing.wav"), std::string::npos);
}

// Changed meanwhile by another program: read again, the change not made.
TEST_F(AlarmsEditorTest, AFileChangedOnDiskIsReadAgainNotOverwritten)
{
    NotingHost host(Schedule());
    AlarmsEditor editor(Schedule(), host);
    editor.Rows();
    // Written behind the editor's back, after it has listed its rows.
    const std::string theirs = kWritten + "A, 12:00:00, " + Wake() + "\r\n";
    Write(theirs);
    EXPECT_EQ(editor.Remove(0), Schedule() + " はほかで変更されていました: 読み直しました");
    EXPECT_EQ(Contents(), theirs);
    // The six rows from before and the 12:00:00 one, which is row 6.
    EXPECT_EQ(editor.Rows().size(), 7u);
    EXPECT_EQ(editor.Remove(6), "");
    // Removing a line takes its line end too, which leaves the first file byte for byte.
    EXPECT_EQ(Contents(), kWritten);
}

}  // namespace
