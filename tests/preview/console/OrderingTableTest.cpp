// The ordering table draws its deepest slot first and, within a slot, the
// primitive added last first.
#include "preview/console/OrderingTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OrderingTable, DrawsTheDeepestFirstAndTheLastAddedFirstInASlot) {
    console::OrderingTable table(8);
    const std::pair<std::size_t, std::size_t> added[] = {{3, 0}, {7, 1}, {3, 2}, {0, 3}, {5, 4}, {3, 5}, {7, 6}};
    for (const auto& [depth, primitive] : added) table.Add(depth, primitive);
    std::vector<std::size_t> drawn;
    table.ForEachInDrawingOrder([&drawn](std::size_t primitive) { drawn.push_back(primitive); });
    EXPECT_EQ(drawn, (std::vector<std::size_t>{6, 1, 4, 5, 2, 0, 3}));
}

}  // namespace
