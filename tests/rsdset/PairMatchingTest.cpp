// The matching of candidate pairs: disjoint pairs, as many as there can be
// where the first choice by fewest candidates falls short.
#include "rsdset/PairMatching.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace rsdset {
namespace {

// Eight nodes that four pairs cover. Taken by fewest candidates alone, the
// pairs are 0-3, 1-6 and 2-4, which leave 5 and 7 without a free candidate;
// the path from 5 to 6, taken with 1, and from 1 to 7, turned over, adds the
// fourth pair.
TEST(PairMatching, FindsMoreThanTheFirstChoice) {
    const std::vector<CandidatePair> pairs = {{0, 3}, {0, 5}, {0, 6}, {1, 6}, {1, 7},
                                              {2, 4}, {2, 7}, {3, 5}, {4, 7}, {5, 6}};
    const std::vector<std::size_t> chosen = MatchPairs(8, pairs);
    EXPECT_EQ(chosen.size(), 4u);
    std::set<std::uint32_t> nodes;
    for (const std::size_t c : chosen) {
        EXPECT_TRUE(nodes.insert(pairs[c].first).second);
        EXPECT_TRUE(nodes.insert(pairs[c].second).second);
    }
    EXPECT_EQ(MatchPairs(8, pairs), chosen);
}

TEST(PairMatching, TakesNothingFromNothing) {
    EXPECT_TRUE(MatchPairs(0, {}).empty());
    EXPECT_TRUE(MatchPairs(3, {}).empty());
}

}  // namespace
}  // namespace rsdset
