#include "rsdset/PairMatching.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace rsdset {
namespace {

constexpr std::uint32_t kUnmatched = std::numeric_limits<std::uint32_t>::max();

// The longest augmenting path looked for, in matched pairs it passes, and
// the most nodes one search visits: enough to mend what the first choice
// missed on a mesh, and bounded on any graph.
constexpr int kDeepestPath = 6;
constexpr std::size_t kVisitsPerSearch = 512;
constexpr int kAugmentingPasses = 4;

// Each node's neighbours, in the order of the pairs.
struct Neighbours {
    std::vector<std::uint32_t> starts;  // per node, and one past the last
    std::vector<std::uint32_t> nodes;

    std::span<const std::uint32_t> Of(std::uint32_t node) const {
        return std::span(nodes).subspan(starts[node], starts[node + 1] - starts[node]);
    }
};

Neighbours MakeNeighbours(std::size_t nodeCount, std::span<const CandidatePair> pairs) {
    Neighbours neighbours;
    neighbours.starts.assign(nodeCount + 1, 0);
    for (const CandidatePair& pair : pairs) {
        ++neighbours.starts[pair.first + 1];
        ++neighbours.starts[pair.second + 1];
    }
    for (std::size_t n = 0; n < nodeCount; ++n) neighbours.starts[n + 1] += neighbours.starts[n];
    neighbours.nodes.resize(2 * pairs.size());
    std::vector<std::uint32_t> next(neighbours.starts.begin(), neighbours.starts.end() - 1);
    for (const CandidatePair& pair : pairs) {
        neighbours.nodes[next[pair.first]++] = pair.second;
        neighbours.nodes[next[pair.second]++] = pair.first;
    }
    return neighbours;
}

class Matcher {
public:
    Matcher(std::size_t nodeCount, std::span<const CandidatePair> pairs)
        : m_neighbours(MakeNeighbours(nodeCount, pairs)), m_partners(nodeCount, kUnmatched), m_visited(nodeCount, 0) {}

    // A node with one candidate left is matched to it, which never costs a
    // pair; otherwise the node with the fewest is, to its neighbour with the
    // fewest (ties to the lower number). The nodes wait in a queue for each
    // count, first come first taken; the counts only fall, so a node is
    // queued again at its new count and its older entries passed over.
    void MatchFewestFirst() {
        const std::size_t nodeCount = m_partners.size();
        std::vector<std::uint32_t> left(nodeCount);
        std::vector<std::vector<std::uint32_t>> queues(1);
        for (std::uint32_t node = 0; node < nodeCount; ++node) {
            left[node] = static_cast<std::uint32_t>(m_neighbours.Of(node).size());
            if (left[node] >= queues.size()) queues.resize(left[node] + 1);
            if (left[node] > 0) queues[left[node]].push_back(node);
        }
        std::vector<std::size_t> heads(queues.size(), 0);
        std::size_t fewest = 1;
        const auto take = [&](std::uint32_t node) {
            for (const std::uint32_t neighbour : m_neighbours.Of(node)) {
                if (m_partners[neighbour] != kUnmatched) continue;
                if (--left[neighbour] == 0) continue;
                queues[left[neighbour]].push_back(neighbour);
                fewest = std::min<std::size_t>(fewest, left[neighbour]);
            }
        };
        for (;;) {
            while (fewest < queues.size() && heads[fewest] == queues[fewest].size()) ++fewest;
            if (fewest == queues.size()) return;
            const std::uint32_t node = queues[fewest][heads[fewest]++];
            if (m_partners[node] != kUnmatched || left[node] != fewest) continue;
            std::uint32_t best = kUnmatched;
            for (const std::uint32_t neighbour : m_neighbours.Of(node)) {
                if (m_partners[neighbour] != kUnmatched) continue;
                if (best == kUnmatched || left[neighbour] < left[best] ||
                    (left[neighbour] == left[best] && neighbour < best)) {
                    best = neighbour;
                }
            }
            m_partners[node] = best;
            m_partners[best] = node;
            take(node);
            take(best);
        }
    }

    // From each node left alone, in order, a short path that alternates
    // between pairs not taken and pairs taken and ends at another such node
    // is looked for; turning it over adds one pair. Every node on it is
    // distinct, so any path found is sound, although not every path is found.
    // A pass may open paths for nodes an earlier one passed: passes follow
    // while they add pairs, a few at most.
    void Augment() {
        for (int pass = 0; pass < kAugmentingPasses; ++pass) {
            bool added = false;
            for (std::uint32_t node = 0; node < m_partners.size(); ++node) {
                if (m_partners[node] != kUnmatched || m_neighbours.Of(node).empty()) continue;
                ++m_search;
                m_visits = 0;
                m_visited[node] = m_search;
                added = Extend(node, 0) || added;
            }
            if (!added) return;
        }
    }

    std::vector<std::size_t> Chosen(std::span<const CandidatePair> pairs) const {
        std::vector<std::size_t> chosen;
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            if (m_partners[pairs[p].first] == pairs[p].second) chosen.push_back(p);
        }
        return chosen;
    }

private:
    // Looks on from node, which the path reaches over a pair not taken (or
    // starts at); true once the path is found and turned over.
    bool Extend(std::uint32_t node, int depth) {
        for (const std::uint32_t neighbour : m_neighbours.Of(node)) {
            if (m_visited[neighbour] == m_search) continue;
            if (++m_visits > kVisitsPerSearch) return false;
            m_visited[neighbour] = m_search;
            const std::uint32_t partner = m_partners[neighbour];
            if (partner != kUnmatched) {
                if (depth == kDeepestPath || m_visited[partner] == m_search) continue;
                m_visited[partner] = m_search;
                if (!Extend(partner, depth + 1)) continue;
            }
            m_partners[node] = neighbour;
            m_partners[neighbour] = node;
            return true;
        }
        return false;
    }

    Neighbours m_neighbours;
    std::vector<std::uint32_t> m_partners;  // per node, kUnmatched for none
    std::vector<std::uint32_t> m_visited;   // per node, the search that last reached it
    std::uint32_t m_search = 0;
    std::size_t m_visits = 0;
};

}  // namespace

std::vector<std::size_t> MatchPairs(std::size_t nodeCount, std::span<const CandidatePair> pairs) {
    Matcher matcher(nodeCount, pairs);
    matcher.MatchFewestFirst();
    matcher.Augment();
    return matcher.Chosen(pairs);
}

}  // namespace rsdset
