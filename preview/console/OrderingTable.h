// The ordering table by which the console sorts primitives without a depth
// buffer: one slot per step of depth, each a list of the primitives added
// to it. A new primitive is linked at the head of its slot, and the table
// is drawn from its deepest slot to slot 0, so that within one slot the
// primitive added last is drawn first, as the console library's table
// (cleared in reverse) draws.
//
//   console::OrderingTable table(4096);
//   table.Add(depth, primitive);
//   table.ForEachInDrawingOrder([](std::size_t primitive) { ... });
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace console {

class OrderingTable {
public:
    explicit OrderingTable(std::size_t slots) : m_heads(slots, kEnd) {}

    std::size_t Slots() const { return m_heads.size(); }

    // Links the primitive (a number of the caller's) at the head of slot
    // depth, which must be below Slots().
    void Add(std::size_t depth, std::size_t primitive) {
        m_entries.push_back({primitive, m_heads[depth]});
        m_heads[depth] = m_entries.size() - 1;
    }

    // Calls draw with each primitive in the order the GPU draws them.
    template <typename Draw>
    void ForEachInDrawingOrder(Draw&& draw) const {
        for (std::size_t slot = m_heads.size(); slot-- > 0;) {
            for (std::size_t entry = m_heads[slot]; entry != kEnd; entry = m_entries[entry].next)
                draw(m_entries[entry].primitive);
        }
    }

private:
    static constexpr std::size_t kEnd = SIZE_MAX;
    struct Entry {
        std::size_t primitive;
        std::size_t next;  // the entry drawn after it in its slot
    };
    std::vector<std::size_t> m_heads;  // per slot, its first entry, or kEnd
    std::vector<Entry> m_entries;
};

}  // namespace console
