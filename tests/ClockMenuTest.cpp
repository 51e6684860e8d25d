// The context menu offers what the window can do now, each setting checked
// as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock/window/ClockMenu.h"
#include "clock/window/CommandLine.h"

namespace {

// Each item as "id text", a check mark after a checked one, "-" for a
// separator.
std::vector<std::string> Shown(const ClockMenuState& state)
{
    std::vector<std::string> shown;
    for (const platform::MenuItem& item : ClockMenu(state)) {
        if (item.id == 0) {
            shown.push_back("-");
            continue;
        }
        shown.push_back(std::to_string(item.id) + " " + item.text
                        + (item.checkable ? (item.checked ? " [x]" : " [ ]") : ""));
    }
    return shown;
}

TEST(ClockMenuTest, WhatIsOfferedFollowsTheWindow)
{
    ClockMenuState quiet;
    quiet.onTopPossible = true;
    EXPECT_EQ(Shown(quiet), (std::vector<std::string>{
                                "2 常に手前に表示(&T) [ ]", "3 タイトルバーを表示(&B) [x]",
                                "4 夏時間で表示(&D) [ ]", "8 時刻サーバー(&N)...", "-",
                                "10 アラーム(&L)...", "5 アラームを読み直す(&R)",
                                "6 バージョン情報(&A)", "-", "7 終了(&X)"}));

    // Playing, on top, no caption, daylight saving; then where no window
    // can be kept on top (Wayland).
    ClockMenuState busy{true, true, true, false, true, 25};
    EXPECT_EQ(Shown(busy), (std::vector<std::string>{
                               "1 音を止める(&S)", "9 25 分後にもう一度鳴らす(&Z)", "-",
                               "2 常に手前に表示(&T) [x]",
                               "3 タイトルバーを表示(&B) [ ]", "4 夏時間で表示(&D) [x]",
                               "8 時刻サーバー(&N)...", "-", "10 アラーム(&L)...",
                               "5 アラームを読み直す(&R)", "6 バージョン情報(&A)", "-",
                               "7 終了(&X)"}));
    busy.onTopPossible = false;
    EXPECT_EQ(Shown(busy).at(3), "3 タイトルバーを表示(&B) [ ]");
    // A sound played to hear it: stopped, not put off.
    busy.snoozeMinutes = 0;
    EXPECT_EQ(Shown(busy).at(1), "-");
}

TEST(ClockMenuTest, TheAboutBoxNamesTheVersionAndTheServers)
{
    const std::string text = AboutText("sntp-clock", {"162.159.200.1", "pool.test (192.0.2.1)"},
                                       "同期 12:00:00 +2.500 秒", "");
    EXPECT_EQ(text, VersionText("sntp-clock")
                        + "時刻サーバー: 162.159.200.1, pool.test (192.0.2.1)\n"
                          "同期 12:00:00 +2.500 秒");
    // How the seconds were shown comes last, on a line of its own.
    EXPECT_EQ(AboutText("sntp-clock", {"a"}, "同期 12:00:00 +2.500 秒\n", "表示"),
              VersionText("sntp-clock") + "時刻サーバー: a\n同期 12:00:00 +2.500 秒\n表示");
    EXPECT_EQ(AboutText("sntp-clock", {"a"}, "同期", "表示"),
              VersionText("sntp-clock") + "時刻サーバー: a\n同期\n表示");
}

}  // namespace
