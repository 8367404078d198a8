// A matching on a graph of candidate pairs: as many disjoint pairs as can be
// found quickly, for merging triangles two by two. It takes the nodes with
// the fewest candidates left first, then lengthens the matching along short
// augmenting paths; every choice is made in a fixed order, so the same graph
// always gives the same pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rsdset {

// Two nodes that may be paired, first below second.
struct CandidatePair {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

// The indices into pairs of the pairs chosen, ascending; no node is in two
// of them. Each pair of nodes should be listed once, every node below
// nodeCount.
std::vector<std::size_t> MatchPairs(std::size_t nodeCount, std::span<const CandidatePair> pairs);

}  // namespace rsdset
