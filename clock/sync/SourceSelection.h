// Which of several time sources to believe, as NTP chooses (RFC 5905,
// 11.2.1): each answered source's offset lies within its interval of
// offset ± halfWidth if it tells the truth; the largest set of intervals
// that share a point are the truechimers, accepted only as more than half
// of the sources that answered (some may have answered too long ago for
// an interval); of them the one with the least error counts. The others
// with an interval are falsetickers. Without a majority, the intervals
// given either disagree (a split), or all share a point but are too few.
//
//   SelectSource({{2.0, 0.01}, {2.005, 0.01}, {3.0, 0.01}}, 3) ==
//       {chosen 0, falsetickers {2}, kMajority}
//   SelectSource({{2.0, 0.01}, none, none}, 3) == {kTooFew}
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

struct SourceInterval {
    double offset = 0.0;     // seconds to add to the system clock
    double halfWidth = 0.0;  // how far from offset the truth may lie
};

struct SourceChoice {
    enum class Verdict {
        kNone,      // no source answered
        kMajority,  // more than half of those that answered share a point
        kSplit,     // the intervals disagree, and no majority shares a point
        kTooFew,    // they share one, but too few of those that answered gave one
    };
    // The truechimer with the least halfWidth, the earliest of equal ones;
    // none when no majority agrees.
    std::optional<std::size_t> chosen;
    std::vector<std::size_t> falsetickers;  // ascending; empty without a majority
    Verdict verdict = Verdict::kNone;
    std::size_t answered = 0;  // the sources that answered

    bool Majority() const { return verdict == Verdict::kMajority; }
};

// sources: one entry per source, none for a source without an interval;
// answered: how many answered, at least those with an interval.
SourceChoice SelectSource(const std::vector<std::optional<SourceInterval>>& sources,
                          std::size_t answered);
