/*
 * Builds the clock's menu from its current state, and the text of its about box. Entries that
 * cannot apply are left out, not greyed, and the empty items stand between groups.
 */
#include "clock/ClockMenu.h"

#include "clock/CommandLine.h"

std::vector<platform::MenuItem> ClockMenu(const ClockMenuState& state)
{
    std::vector<platform::MenuItem> items;
    // The stop entry brings its own empty item, so without a sound the menu does not open with
    // one.
    if (state.playing) {
        items.push_back({kMenuStopSound, "音を止める(&S)", false, false});
        items.push_back({});
    }
    if (state.onTopPossible) {
        items.push_back({kMenuOnTop, "常に手前に表示(&T)", true, state.onTop});
    }
    items.push_back({kMenuCaption, "タイトルバーを表示(&B)", true, state.captionShown});
    items.push_back({kMenuDaylightSaving, "夏時間で表示(&D)", true, state.daylightSaving});
    items.push_back({kMenuServers, "時刻サーバー(&N)...", false, false});
    items.push_back({});
    items.push_back({kMenuReloadAlarms, "アラームを読み直す(&R)", false, false});
    items.push_back({kMenuAbout, "バージョン情報(&A)", false, false});
    items.push_back({});
    items.push_back({kMenuQuit, "終了(&X)", false, false});
    return items;
}

std::string AboutText(const std::string& program, const std::vector<std::string>& servers,
                      const std::string& syncLines)
{
    std::string text = VersionText(program) + "時刻サーバー:";
    // Two servers a and b read "時刻サーバー: a, b"; with none, the label stands alone.
    for (std::size_t i = 0; i < servers.size(); ++i) {
        text += (i == 0 ? " " : ", ") + servers[i];
    }
    return text + "\n" + syncLines;
}
