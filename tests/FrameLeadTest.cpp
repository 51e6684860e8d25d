// How early a second is committed, learned from when its frames were
// presented; what the last minute's frames say, and how the window's frames
// are matched to what the window system told of them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "clock/shown/FrameLead.h"
#include "clock/shown/FrameRecord.h"
#include "clock/window/ClockMenu.h"
#include "clock/window/FramePacing.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A fifth of it is 3.2 ms, the step of the negative leads expected before five frames are known.
constexpr milliseconds kRefresh{16};

// One thing the rule is told: a frame presented `latency` after its
// commit and `after` past its boundary, a frame lost, or the window hidden.
struct Told {
    // The times and led are read for kPresented alone; the other two kinds carry nothing more.
    enum Kind { kPresented, kLost, kHidden } kind = kPresented;
    microseconds latency{0};
    microseconds after{0};
    // Whether the frame was committed ahead by a lead; a late frame that was not led does not
    // count against the lead.
    bool led = false;
};

// By default shown 0.5 ms past the boundary, inside the refresh, so that a row is about the
// latency unless it says more.
Told Presented(int latencyUs, int afterUs = 500, bool led = true)
{
    return Told{Told::kPresented, microseconds(latencyUs), microseconds(afterUs), led};
}

std::vector<Told> Times(int count, const Told& told)
{
    return std::vector<Told>(static_cast<std::size_t>(count), told);
}

// Takes the left side by value and appends to that copy. The order matters, since the rule looks
// at recent frames and at losses in a row.
std::vector<Told> operator+(std::vector<Told> a, const std::vector<Told>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// With n frames known, five or more, the lead is the least latency, less 0.3 ms, less the spread
// over n + 1, held between 0 and 100 ms. Below five it is negative, n fifths of a refresh, so the
// commits fall at different points of the refresh while learning: 2 frames at 16.666667 ms give
// about -6.67 ms.
TEST(FrameLeadTest, TheLeadIsTheLeastRecentLatencyLessTheMarginAndFallsBackToNone)
{
    const Told lost{Told::kLost};
    const Told hidden{Told::kHidden};
    // Shown 16.5 ms past the boundary, more than the 16 ms refresh, so the lead failed to bring it
    // to the first refresh of its second.
    const Told late = Presented(20000, 16500);
    // The margin: 0.3 ms, and the latencies' spread over one more than
    // their count.
    struct Row {
        const char* name;
        std::vector<Told> told;
        // For the row with five different latencies the least is 18000 µs and the spread 30000 -
        // 18000 = 12000 µs, so the lead is 18000 - 300 - 2000 = 15700 µs. In the ageing rows, 59
        // frames after it leave the 10000 µs latency among the 60 kept; one more pushes it out and
        // the lead rises to 19700 µs.
        nanoseconds lead;
    } rows[] = {
        {"nothing told", {}, nanoseconds(0)},
        {"four frames are too few: the next is committed four fifths of the refresh late",
         Times(4, Presented(20000)), microseconds(-12800)},
        {"the refresh assumed until one is told",
         Times(2, Told{Told::kPresented, microseconds(20000), microseconds(900000), false}),
         nanoseconds(-16666667 * 2 / 5)},
        {"the fifth gives the lead", Times(5, Presented(20000)), microseconds(19700)},
        {"the least of them, less their spread over six",
         {Presented(25000), Presented(18000), Presented(30000), Presented(22000), Presented(26000)},
         microseconds(18000 - 300 - 12000 / 6)},
        {"the least ages out after 60 frames",
         std::vector<Told>{Presented(10000)} + Times(60, Presented(20000)), microseconds(19700)},
        {"and holds for the 60",
         std::vector<Told>{Presented(10000)} + Times(59, Presented(20000)),
         nanoseconds(10000000 - 300000 - 10000000 / 61)},
        {"no more than 100 ms", Times(5, Presented(400000)), microseconds(100000)},
        {"no less than none", Times(5, Presented(200)), nanoseconds(0)},
        {"a frame shown early lowers the lead below its own latency",
         Times(5, Presented(20000)) + std::vector<Told>{Presented(15000, -1000)},
         nanoseconds(15000000 - 300000 - 5000000 / 7)},
        {"and the margin shrinks as frames come",
         Times(5, Presented(20000)) + std::vector<Told>{Presented(15000, -1000)}
             + Times(4, Presented(20000)),
         nanoseconds(15000000 - 300000 - 5000000 / 11)},
        {"two lost frames keep the lead", Times(5, Presented(20000)) + Times(2, lost),
         microseconds(19700)},
        {"three in a row end it", Times(5, Presented(20000)) + Times(3, lost), nanoseconds(0)},
        {"a presented frame between them breaks the row",
         Times(5, Presented(20000)) + Times(2, lost) + std::vector<Told>{Presented(20000)}
             + Times(2, lost),
         microseconds(19700)},
        {"two led frames late for their refresh keep it",
         Times(5, Presented(20000)) + Times(2, late), microseconds(19700)},
        {"three end it, and the learning starts again from the third",
         Times(5, Presented(20000)) + Times(3, late), microseconds(-3200)},
        {"frames at the boundary are not late for a lead",
         Times(5, Presented(20000, 25000, false)), microseconds(19700)},
        {"a refresh unknown makes none late",
         Times(5, Presented(20000)) + Times(3, Told{Told::kPresented, microseconds(20000),
                                                    microseconds(900000), true}),
         microseconds(19700)},
        {"hidden", Times(5, Presented(20000)) + std::vector<Told>{hidden}, nanoseconds(0)},
    };
    for (const Row& row : rows) {
        // Fresh for each row, because the latencies and the runs of lost or late frames carry over
        // from call to call.
        FrameLead lead;
        for (const Told& told : row.told) {
            switch (told.kind) {
            case Told::kPresented:
                // Refresh 0 where a row's frame is past any refresh.
                lead.OnPresented(told.latency, told.after,
                                 told.after > milliseconds(100) ? nanoseconds(0) : kRefresh,
                                 told.led);
                break;
            case Told::kLost:
                lead.OnLost();
                break;
            case Told::kHidden:
                lead.OnHidden();
                break;
            }
        }
        // Compared to the nanosecond, so the rows' integer divisions have to truncate as the
        // rule's do: 5000000 / 7 is 714285.
        EXPECT_EQ(lead.Lead(), row.lead) << row.name;
    }
}

// Times are in microseconds from the second's boundary, negative before it. A frame left at
// kUntold has a commit time and no word of its presentation.
ShownFrame Frame(int committedUs, ShownFrame::Fate fate = ShownFrame::Fate::kUntold,
                 int presentedUs = 0, std::uint32_t flags = 0)
{
    ShownFrame frame;
    frame.committed = microseconds(committedUs);
    frame.fate = fate;
    frame.presented = microseconds(presentedUs);
    frame.refresh = kRefresh;
    frame.flags = flags;
    return frame;
}

TEST(FrameRecordTest, TheSummaryIsOfTheLastSixtyFramesPresentedOrElseCommitted)
{
    FrameRecord sent;
    for (int i = 1; i <= 70; ++i) {
        sent.Add(Frame(i * 10));  // the first ten go
    }
    ShownSummary summary = sent.Summary();
    // No frame was told of, so the times below are those of the commits.
    EXPECT_FALSE(summary.told);
    EXPECT_EQ(summary.frames, 60U);
    EXPECT_EQ(summary.timed, 60U);
    EXPECT_EQ(summary.p50, microseconds(400));  // the 30th of 110..700
    EXPECT_EQ(summary.p95, microseconds(670));  // the 57th
    EXPECT_EQ(summary.max, microseconds(700));

    using Fate = ShownFrame::Fate;
    FrameRecord shown;
    // Sixteen frames at 500, 600 and so on to 2000 µs, inside the 16 ms refresh.
    for (int i = 0; i < 16; ++i) {
        shown.Add(Frame(-20000, Fate::kPresented, 500 + i * 100, kFrameOnTheDisplay));
    }
    shown.Add(Frame(-20000, Fate::kPresented, 16000, kFrameOnTheDisplay));  // the next refresh
    shown.Add(Frame(-20000, Fate::kPresented, -200, kFrameOnTheDisplay));   // before it
    shown.Add(Frame(-20000, Fate::kDiscarded));
    shown.Add(Frame(-20000, Fate::kLost));
    shown.Add(Frame(300000));  // painted before the window was shown: not its
    // Of the 21 frames added 20 count, as the untold one drops out once others were told of. 18
    // are timed, the discarded and the lost one having no time.
    summary = shown.Summary();
    EXPECT_TRUE(summary.told);
    EXPECT_EQ(summary.frames, 20U);
    EXPECT_EQ(summary.timed, 18U);
    EXPECT_EQ(summary.p50, microseconds(1200));  // the 9th of -200, 500..2000, 16000
    // 0.95 · 18 is 17.1, rounded up to the 18th and last; the 17th would be 2000 µs.
    EXPECT_EQ(summary.p95, microseconds(16000));
    EXPECT_EQ(summary.max, microseconds(16000));
    EXPECT_EQ(summary.missed, 4U);
    EXPECT_EQ(summary.early, 1U);
    EXPECT_TRUE(summary.displayRefresh);
    // One frame timed by the compositor alone makes them all its.
    shown.Add(Frame(-20000, Fate::kPresented, 600, kFrameVsync | kFrameHwClock));
    EXPECT_FALSE(shown.Summary().displayRefresh);
}

TEST(FrameRecordTest, AFrameLineSaysWhenItWasCommittedAndPresented)
{
    ShownFrame frame = Frame(-19729, ShownFrame::Fate::kPresented, 540);
    // Not a whole number of microseconds, so the line shows the rounding to three decimals,
    // 16.667.
    frame.refresh = nanoseconds(16666667);
    frame.lead = microseconds(20271);
    EXPECT_EQ(ShownFrameLine(frame, "12:34:56"),
              "12:34:56 commit -19.729 ms presented +0.540 ms refresh 16.667 ms flags 0x0 "
              "lead 20.271 ms");
    // The presented time, refresh and flags still hold their values but are left out of the line,
    // as they say nothing of a frame that was not shown.
    frame.fate = ShownFrame::Fate::kDiscarded;
    EXPECT_EQ(ShownFrameLine(frame, "12:34:56"),
              "12:34:56 commit -19.729 ms presented discarded lead 20.271 ms");
    frame.fate = ShownFrame::Fate::kLost;
    EXPECT_EQ(ShownFrameLine(frame, "12:34:56"),
              "12:34:56 commit -19.729 ms presented lost lead 20.271 ms");
    // A frame with no feedback gets "-", which keeps it apart from one that was lost.
    EXPECT_EQ(ShownFrameLine(Frame(270), "00:00:00"),
              "00:00:00 commit +0.270 ms presented - lead 0.000 ms");
}

TEST(FrameRecordTest, TheAboutBoxSaysWhatIsKnownOfHowTheSecondsWereShown)
{
    using Fate = ShownFrame::Fate;
    FrameRecord sent;
    // The second argument tells whether the window system gives feedback. With it and no frames
    // yet there is nothing to say; without it the lack is stated at once.
    EXPECT_EQ(ShownLines(sent.Summary(), true), "");
    EXPECT_EQ(ShownLines(sent.Summary(), false),
              "表示のフィードバックはありません: 秒が画面に出た時刻は分かりません");
    // Of two frames the median is the lower and the 95th percentile the upper, hence 0.27 and 1.50
    // ms below.
    sent.Add(Frame(270));
    sent.Add(Frame(1500));
    EXPECT_EQ(ShownLines(sent.Summary(), false),
              "表示のフィードバックはありません: 秒が画面に出た時刻は分かりません\n"
              "ウィンドウシステムへの送出 (直近 2 秒): 秒の境目から 中央値 +0.27 ms、"
              "95% +1.50 ms、最大 +1.50 ms");
    // The two lines count differently: the times are of the one frame presented, while the missed
    // seconds are 1 of 2, the discarded frame included.
    FrameRecord shown;
    shown.Add(Frame(-20000, Fate::kPresented, 540));
    shown.Add(Frame(-20000, Fate::kDiscarded));
    EXPECT_EQ(ShownLines(shown.Summary(), true),
              "画面に表示された時刻 (直近 1 秒): 秒の境目から 中央値 +0.54 ms、95% +0.54 ms、"
              "最大 +0.54 ms\n"
              "リフレッシュに間に合わなかった秒: 2 秒中 1、境目より前: 0 "
              "(時刻はコンポジターのタイマーによる)");
    FrameRecord display;
    display.Add(Frame(-20000, Fate::kPresented, 540, kFrameOnTheDisplay));
    EXPECT_NE(ShownLines(display.Summary(), true).find("(時刻はディスプレイのリフレッシュによる)"),
              std::string::npos);
}

// The window system's side: frames numbered as they are committed, told
// of as the test says.
class FakePresentation final : public platform::Presentation {
public:
    // A paint that commits nothing leaves this number as it was, which is how FramePacing can tell
    // it from a frame.
    std::uint64_t LastFrame() const override { return committed; }
    // Swapping hands over the reports and leaves the list empty, so a report is taken once.
    std::vector<platform::FramePresented> TakePresented() override
    {
        std::vector<platform::FramePresented> taken;
        taken.swap(told);
        return taken;
    }
    bool Hidden() const override { return hidden; }

    // The latency counts from the commit: for a frame committed at -19.7 ms, 20200 µs ends at +0.5
    // ms.
    void Present(std::uint64_t frame, int latencyUs)
    {
        told.push_back({frame, false, microseconds(latencyUs), kRefresh, 0});
    }

    std::uint64_t committed = 0;
    std::vector<platform::FramePresented> told;
    bool hidden = false;
};

TEST(FramePacingTest, FramesAreMatchedToWhatWasToldOfThemByTheirNumbers)
{
    FakePresentation window;
    std::vector<std::string> lines;
    // The callback holds a reference to lines, which is therefore declared first and outlives
    // pacing.
    FramePacing pacing([&lines](const std::string& line) { lines.push_back(line); });
    // The number goes up before Committed is called, because pacing reads LastFrame to learn which
    // frame the second got. The lead recorded is the one in force before this frame.
    const auto commit = [&](const char* text) {
        ++window.committed;
        ShownFrame frame;
        frame.committed = microseconds(-19700);
        frame.lead = pacing.Lead();
        pacing.Committed(&window, frame, text);
    };
    // Each second's frame is told of at the next tick; a resize's frame
    // (3) and one told twice are no second's.
    std::uint64_t second = 0;
    for (int i = 0; i < 5; ++i) {
        commit("12:00:00");
        second = window.committed;
        if (i == 2) {
            // This frame takes a number but is not passed to Committed, so its report has nothing
            // to match; its latency of 0.1 ms would pull the lead down to 0 if it counted.
            ++window.committed;
            window.Present(window.committed, 100);
        }
        // The first report settles the frame and the second finds it gone; counted, its 100 µs
        // would end up as the least latency.
        window.Present(second, 20200);
        window.Present(second, 100);
        pacing.Take(&window);
    }
    // 20200 - 300 µs, the spread being 0.
    EXPECT_EQ(pacing.Lead(), microseconds(19900));
    // Eleven reports were given, two for each second and one for the resize, and five lines came
    // of them.
    EXPECT_EQ(lines.size(), 5U);
    // The fifth frame was committed with four known, so its lead is four fifths of 16 ms,
    // negative.
    EXPECT_EQ(lines.back(),
              "12:00:00 commit -19.700 ms presented +0.500 ms refresh 16.000 ms flags 0x0 "
              "lead -12.800 ms");
    EXPECT_EQ(pacing.Summary().missed, 0U);

    // Frames told of out of order, and one never: it is lost once two
    // after it were committed, and three lost end the lead.
    commit("12:00:01");
    const std::uint64_t never = window.committed;
    commit("12:00:02");
    commit("12:00:03");
    // Reported newest first, which makes no difference as both are matched by number. The lost
    // frame's line comes ahead of theirs, at index 5.
    window.Present(window.committed, 20200);
    window.Present(window.committed - 1, 20200);
    pacing.Take(&window);
    EXPECT_EQ(lines.at(5).substr(0, 8), "12:00:01");
    EXPECT_NE(lines.at(5).find("presented lost"), std::string::npos);
    EXPECT_EQ(lines.size(), 8U);
    EXPECT_EQ(pacing.Summary().missed, 1U);
    EXPECT_EQ(pacing.Lead(), microseconds(19900));
    window.Present(never, 20200);  // too late to count
    pacing.Take(&window);
    EXPECT_EQ(lines.size(), 8U);
    // Neither a report nor a Take comes between these, so the commits themselves give frames up:
    // the third, fourth and fifth give up the first three, and the third loss in a row ends the
    // lead. The last two are still waiting.
    for (int i = 0; i < 5; ++i) {
        commit("12:00:04");
    }
    EXPECT_EQ(pacing.Lead(), microseconds(0));

    // A paint that committed nothing is no frame, and ends the lead.
    for (int i = 0; i < 5; ++i) {
        commit("12:00:05");
        window.Present(window.committed, 20200);
        pacing.Take(&window);
    }
    EXPECT_EQ(pacing.Lead(), microseconds(19900));
    const std::size_t frames = pacing.Summary().frames;
    ShownFrame again;
    // Read before the call that drops the lead to 0, so the line shows the 19.9 ms the paint was
    // made with.
    again.lead = pacing.Lead();
    // window.committed was not raised, so LastFrame repeats the previous number and this second
    // has no frame of its own. Its line says hidden, and the summary does not count it.
    pacing.Committed(&window, again, "12:00:06");
    EXPECT_EQ(lines.back(), "12:00:06 commit +0.000 ms presented hidden lead 19.900 ms");
    EXPECT_EQ(pacing.Summary().frames, frames);
    EXPECT_EQ(pacing.Lead(), microseconds(0));
    // The frames committed before it (one of 12:00:04's, never told of,
    // and this one) are lost once two seconds passed hidden.
    commit("12:00:07");
    // The first hidden second adds its own line. The second adds its own and then the two waiting
    // frames as lost, oldest first, which makes four: 12:00:08, 12:00:09, 12:00:04 and 12:00:07.
    const std::size_t told = lines.size();
    pacing.Committed(&window, again, "12:00:08");
    EXPECT_EQ(lines.size(), told + 1);
    pacing.Committed(&window, again, "12:00:09");
    ASSERT_EQ(lines.size(), told + 4);
    EXPECT_NE(lines[told + 2].find("12:00:04 commit"), std::string::npos);
    EXPECT_EQ(lines.back().substr(0, 8), "12:00:07");
    EXPECT_NE(lines.back().find("presented lost"), std::string::npos);
    // Nor is one taken while the window system says the window is hidden.
    for (int i = 0; i < 5; ++i) {
        commit("12:00:10");
        window.Present(window.committed, 20200);
        pacing.Take(&window);
    }
    EXPECT_EQ(pacing.Lead(), microseconds(19900));
    // The reports were already taken in the loop, so it is Hidden() alone that ends the lead here.
    window.hidden = true;
    pacing.Take(&window);
    EXPECT_EQ(pacing.Lead(), microseconds(0));
}

TEST(FramePacingTest, WithoutFeedbackEachFrameIsSettledAtItsCommit)
{
    std::vector<std::string> lines;
    FramePacing pacing([&lines](const std::string& line) { lines.push_back(line); });
    ShownFrame frame;
    frame.committed = microseconds(270);
    // Without a presentation there is nothing to take, and the call writes no line.
    pacing.Take(nullptr);
    // With no feedback to wait for, the line is written within this call, and nothing is learned
    // that could give a lead.
    pacing.Committed(nullptr, frame, "09:00:00");
    EXPECT_EQ(lines,
              std::vector<std::string>{"09:00:00 commit +0.270 ms presented - lead 0.000 ms"});
    EXPECT_EQ(pacing.Lead(), nanoseconds(0));
    EXPECT_FALSE(pacing.Summary().told);
    EXPECT_EQ(pacing.Summary().timed, 1U);
    // A minute's frames, then what the About box says of them.
    for (int i = 1; i < 60; ++i) {
        pacing.Committed(nullptr, frame, "09:00:00");
    }
    ASSERT_EQ(lines.size(), 62U);
    EXPECT_EQ(lines[60], "表示のフィードバックはありません: 秒が画面に出た時刻は分かりません");
    EXPECT_EQ(lines[61], "ウィンドウシステムへの送出 (直近 60 秒): 秒の境目から 中央値 +0.27 ms、"
                         "95% +0.27 ms、最大 +0.27 ms");
}

}  // namespace
