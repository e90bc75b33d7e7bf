#include "tools/parencode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kFirstInternal = 256;

void appendLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

struct TNode {
    unsigned Left;
    unsigned Right;
};

// Huffman tree over the byte values that occur. Internal nodes are numbered
// from 256 in the order they are made; both children of a node are made
// before it, so every child is numbered below its parent and the root, made
// last, has the highest number. Ties break on the node number, so the same
// content always gives the same file.
std::vector<TNode> buildTree(const std::array<std::uint64_t, 256>& counts) {
    using TItem = std::pair<std::uint64_t, unsigned>; // weight, node number
    std::priority_queue<TItem, std::vector<TItem>, std::greater<>> queue;
    for (unsigned value = 0; value < 256; ++value)
        if (counts[value] != 0)
            queue.emplace(counts[value], value);
    std::vector<TNode> nodes;
    while (queue.size() > 1) {
        const TItem left = queue.top();
        queue.pop();
        const TItem right = queue.top();
        queue.pop();
        nodes.push_back({left.second, right.second});
        queue.emplace(left.first + right.first,
                      kFirstInternal + static_cast<unsigned>(nodes.size()) - 1);
    }
    return nodes;
}

// Code of every leaf as a bit string, '0' for Left and '1' for Right.
std::array<std::string, 256> codesOf(const std::vector<TNode>& nodes) {
    std::array<std::string, 256> codes;
    std::vector<std::pair<unsigned, std::string>> pending{
        {kFirstInternal + static_cast<unsigned>(nodes.size()) - 1, {}}};
    while (!pending.empty()) {
        auto [node, path] = std::move(pending.back());
        pending.pop_back();
        if (node < kFirstInternal) {
            codes[node] = std::move(path);
            continue;
        }
        const TNode& n = nodes[node - kFirstInternal];
        pending.emplace_back(n.Left, path + '0');
        pending.emplace_back(n.Right, path + '1');
    }
    return codes;
}

} // namespace

std::optional<std::string> encodeContainer(std::string_view content) {
    if (content.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    std::array<std::uint64_t, 256> counts{};
    for (const char c : content)
        ++counts[static_cast<unsigned char>(c)];
    unsigned symbolCount = 0;
    unsigned lastSymbol = 0;
    for (unsigned value = 0; value < 256; ++value)
        if (counts[value] != 0) {
            ++symbolCount;
            lastSymbol = value;
        }

    std::string out;
    appendLe(out, content.size(), 4);
    appendLe(out, symbolCount, 2);
    if (symbolCount == 0)
        return out;
    if (symbolCount == 1) {
        out.push_back(static_cast<char>(lastSymbol));
        appendLe(out, content.size(), 4);
        return out;
    }

    const std::vector<TNode> nodes = buildTree(counts);
    for (const TNode& node : nodes) {
        appendLe(out, node.Left, 2);
        appendLe(out, node.Right, 2);
    }
    const std::array<std::string, 256> codes = codesOf(nodes);
    unsigned char current = 0;
    int used = 0; // bits of current filled, from the most significant down
    for (const char c : content) {
        for (const char bit : codes[static_cast<unsigned char>(c)]) {
            if (bit == '1')
                current |= static_cast<unsigned char>(0x80u >> used);
            if (++used == 8) {
                out.push_back(static_cast<char>(current));
                current = 0;
                used = 0;
            }
        }
    }
    if (used != 0)
        out.push_back(static_cast<char>(current)); // filler bits stay 0
    return out;
}
