/*
 * Sweeps the intervals' sorted ends for a point that the most of them share, then tests each
 * interval against it; without a majority the second pass is skipped, and chosen and falsetickers
 * stay empty.
 */
#include "clock/sync/SourceSelection.h"

#include <algorithm>
#include <utility>

SourceChoice SelectSource(const std::vector<std::optional<SourceInterval>>& sources,
                          std::size_t answered)
{
    // The intervals' ends, a lower end before an upper one at the same
    // point, so that intervals that touch share it.
    std::vector<std::pair<double, int>> ends;
    for (const std::optional<SourceInterval>& source : sources) {
        if (source) {
            ends.emplace_back(source->offset - source->halfWidth, -1);
            ends.emplace_back(source->offset + source->halfWidth, +1);
        }
    }
    // At least the number of intervals, which added two ends each, so that a low count cannot make
    // a majority too easy.
    answered = std::max(answered, ends.size() / 2);
    std::sort(ends.begin(), ends.end());
    std::size_t most = 0;
    double point = 0.0;
    std::size_t open = 0;
    for (const auto& [at, kind] : ends) {
        // In the header's first example the lower ends 1.99 and 1.995 open two intervals before
        // 2.01 closes one: most is 2 and point 1.995, which the lone interval from 2.99 does not
        // replace.
        if (kind < 0 && ++open > most) {
            most = open;
            point = at;
        } else if (kind > 0) {
            --open;
        }
    }
    SourceChoice choice;
    choice.answered = answered;
    if (answered == 0) {
        return choice;
    }
    // Exactly half is no majority: 2 of 4 fails, 2 of 3 passes.
    if (2 * most <= answered) {
        choice.verdict = most < ends.size() / 2 ? SourceChoice::Verdict::kSplit
                                                : SourceChoice::Verdict::kTooFew;
        return choice;
    }
    choice.verdict = SourceChoice::Verdict::kMajority;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::optional<SourceInterval>& source = sources[i];
        if (!source) {
            continue;
        }
        if (source->offset - source->halfWidth > point || source->offset + source->halfWidth < point) {
            choice.falsetickers.push_back(i);
        } else if (!choice.chosen || source->halfWidth < sources[*choice.chosen]->halfWidth) {
            choice.chosen = i;
        }
    }
    return choice;
}
