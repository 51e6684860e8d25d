// The choice among several sources: the largest set whose intervals share
// a point, if more than half of those that answered (with an interval or
// not); its least error. Without one, a split is told from too few.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "clock/sync/SourceSelection.h"

namespace {

// A table test: each row is a full set of sources with the whole choice expected from it. An
// interval is an offset and its error, so {2.0, 0.05} spans 1.95 to 2.05.
TEST(SourceSelectionTest, TheMajorityThatSharesAPointCounts)
{
    // An empty entry still takes up its index: in {none, 2.0} the source chosen is 1.
    const std::optional<SourceInterval> none;
    using Verdict = SourceChoice::Verdict;
    constexpr Verdict kNone = Verdict::kNone, kMajority = Verdict::kMajority,
                      kSplit = Verdict::kSplit, kTooFew = Verdict::kTooFew;
    struct Row {
        const char* name;
        std::vector<std::optional<SourceInterval>> sources;
        // An index into sources, empty whenever the verdict is not kMajority.
        std::optional<std::size_t> chosen;
        // Indexes of the sources outside the winning set, expected only where there is a majority;
        // a source with no interval is not listed.
        std::vector<std::size_t> falsetickers;
        SourceChoice::Verdict verdict;
        // The count includes the sources with an interval: in the last row two of 3 are a
        // majority, as two of five would not be. At 0 only the intervals count, so a silent source
        // does not weigh against the others.
        std::size_t answered = 0;  // beside those with an interval
    };
    // In the chain the spans are 1.985 to 2.015, 2.005 to 2.035 and 2.025 to 2.055. The middle one
    // meets both neighbours, but the outer two never meet, so two pairs tie and the earlier wins.
    // The touching pair uses quarters, exact in binary, so both ends are exactly 2.25.
    const Row rows[] = {
        {"nothing answered", {none, none}, std::nullopt, {}, kNone},
        {"one source", {SourceInterval{2.0, 0.05}}, 0, {}, kMajority},
        {"one answered of two", {none, SourceInterval{2.0, 0.05}}, 1, {}, kMajority},
        {"two that agree: the lesser error", {SourceInterval{2.0, 0.05}, SourceInterval{2.01, 0.02}},
         1, {}, kMajority},
        {"two that disagree: no majority", {SourceInterval{2.0, 0.01}, SourceInterval{3.0, 0.01}},
         std::nullopt, {}, kSplit},
        {"three, one false by a second",
         {SourceInterval{2.0, 0.01}, SourceInterval{3.0, 0.001}, SourceInterval{2.005, 0.01}}, 0,
         {1}, kMajority},
        {"three truthful and one false",
         {SourceInterval{3.0, 0.001}, SourceInterval{2.0, 0.02}, SourceInterval{2.01, 0.02},
          SourceInterval{1.99, 0.015}},
         3, {0}, kMajority},
        {"two truthful, one silent", {SourceInterval{2.0, 0.02}, none, SourceInterval{2.01, 0.02}}, 0,
         {}, kMajority},
        {"intervals that only touch share their end",
         {SourceInterval{2.0, 0.25}, SourceInterval{2.5, 0.25}}, 0, {}, kMajority},
        {"a chain that never shares one point: two of three",
         {SourceInterval{2.0, 0.015}, SourceInterval{2.02, 0.015}, SourceInterval{2.04, 0.015}}, 0,
         {2}, kMajority},
        {"two against two: no majority",
         {SourceInterval{2.0, 0.01}, SourceInterval{2.0, 0.01}, SourceInterval{3.0, 0.01},
          SourceInterval{3.0, 0.01}},
         std::nullopt, {}, kSplit},
        {"of equal errors the earlier", {SourceInterval{2.0, 0.02}, SourceInterval{2.001, 0.02}}, 0,
         {}, kMajority},
        {"one of three that answered has an interval: too few",
         {SourceInterval{2.0, 0.01}, none, none}, std::nullopt, {}, kTooFew, 3},
        {"two that disagree beside one too old to weigh: a split",
         {SourceInterval{2.0, 0.01}, SourceInterval{3.0, 0.01}, none}, std::nullopt, {}, kSplit, 3},
        {"two that agree of four that answered: too few",
         {SourceInterval{2.0, 0.01}, none, SourceInterval{2.005, 0.01}, none}, std::nullopt, {},
         kTooFew, 4},
        {"two that agree of three that answered",
         {none, SourceInterval{2.0, 0.01}, SourceInterval{2.005, 0.01}}, 1, {}, kMajority, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SourceChoice choice = SelectSource(row.sources, row.answered);
        EXPECT_EQ(choice.chosen, row.chosen);
        EXPECT_EQ(choice.falsetickers, row.falsetickers);
        // The verdict tells apart kNone, kSplit and kTooFew, which all leave chosen empty.
        EXPECT_EQ(choice.verdict, row.verdict);
    }
}

}  // namespace
