#include "pattern_merging.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace tilbex {

namespace {

// Cells that any glyph draws alike: the same pixels that matter, the same
// ink among them and the same edge.
struct Item {
    Pattern ink = 0;
    Pattern care = 0;
    Pattern inside = 0;
    bool swappable = false;
    int weight = 0;  // cells

    Pattern Wanted(bool swapped) const { return swapped ? care & ~ink : ink; }
    bool AtEdge() const { return inside != ~Pattern{0}; }
    friend bool operator==(const Item& a, const Item& b) {
        return a.ink == b.ink && a.care == b.care && a.inside == b.inside && a.swappable == b.swappable;
    }
};

struct ItemHash {
    std::size_t operator()(const Item& item) const {
        return std::hash<Pattern>()(item.ink * 0x9E3779B97F4A7C15ull ^ item.care ^ std::rotl(item.inside, 17)) ^
               std::size_t(item.swappable);
    }
};

Item ItemOf(const CellTarget& cell) { return {cell.ink, cell.care, cell.inside, cell.swappable, 1}; }

struct Items {
    std::vector<Item> items;
    std::vector<int> ofCell;
};

Items DistinctItems(std::span<const CellTarget> cells) {
    Items list;
    std::unordered_map<Item, int, ItemHash> seen;
    list.ofCell.reserve(cells.size());
    for (const CellTarget& cell : cells) {
        const auto [found, added] = seen.try_emplace(ItemOf(cell), int(list.items.size()));
        if (added) {
            list.items.push_back(ItemOf(cell));
            list.items.back().weight = 0;
        }
        ++list.items[std::size_t(found->second)].weight;
        list.ofCell.push_back(found->second);
    }
    return list;
}

struct ItemChoice {
    int glyph = 0;
    bool swapped = false;
    int wrong = 0;  // per cell, of the pixels that matter
};

// The best glyph of those with no ink past the item's edge, of all when
// none has none.
[[gnu::target_clones("popcnt", "default")]] ItemChoice BestFor(const Item& item, std::span<const Pattern> glyphs) {
    ItemChoice best{0, false, std::numeric_limits<int>::max()};
    const Pattern outside = ~item.inside;
    for (const bool fitting : {true, false}) {
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
            if (fitting && (glyphs[g] & outside)) continue;
            const int differing = std::popcount((glyphs[g] ^ item.ink) & item.care);
            if (differing < best.wrong) best = {int(g), false, differing};
            if (item.swappable) {
                const int swapped = std::popcount(item.care) - differing;
                if (swapped < best.wrong) best = {int(g), true, swapped};
            }
        }
        if (best.wrong != std::numeric_limits<int>::max()) break;
    }
    return best;
}

// A margin no count reaches: the pixel must be paper.
constexpr int kForcedMargin = 1 << 30;

// Items drawn by one glyph, the per-pixel majority of their cells.
struct Group {
    std::array<int, 64> ones{};   // cells wanting ink at each pixel
    std::array<int, 64> zeros{};  // cells wanting paper
    Pattern forced = 0;           // pixels an edge cell of the group needs as paper
    int weight = 0;
    // The glyph, each pixel's lead of its value over the other, and the
    // pixels with a lead.
    Pattern pattern = 0;
    std::array<int, 64> margin{};
    Pattern contested = 0;
    std::int64_t cost = 0;  // wrong pixels of the pixels that matter
    // A group of one item away from the edge: its merge costs are quick.
    bool pure = false;
    Pattern care = 0;

    void Add(const Item& item, bool swapped, int sign) {
        const Pattern wanted = item.Wanted(swapped);
        const int w = sign * item.weight;
        for (Pattern bits = wanted; bits; bits &= bits - 1) ones[std::size_t(std::countr_zero(bits))] += w;
        for (Pattern bits = item.care & ~wanted; bits; bits &= bits - 1)
            zeros[std::size_t(std::countr_zero(bits))] += w;
        if (sign > 0) forced |= ~item.inside;
        weight += w;
        pure = false;
    }
    void Add(const Group& other) {
        for (std::size_t b = 0; b < 64; ++b) {
            ones[b] += other.ones[b];
            zeros[b] += other.zeros[b];
        }
        forced |= other.forced;
        weight += other.weight;
        pure = false;
    }
    void Update() {
        pattern = 0;
        contested = 0;
        cost = 0;
        for (int b = 0; b < 64; ++b) {
            const std::size_t i = std::size_t(b);
            const Pattern bit = Pattern{1} << b;
            if (forced & bit) {
                margin[i] = kForcedMargin;
                cost += ones[i];
            } else {
                const int lead = ones[i] - zeros[i];
                if (lead > 0) pattern |= bit;
                margin[i] = std::abs(lead);
                cost += std::min(ones[i], zeros[i]);
            }
            if (margin[i] > 0) contested |= bit;
        }
    }
};

Group GroupOf(const Item& item) {
    Group group;
    group.Add(item, false, 1);
    group.Update();
    group.pure = !item.AtEdge();
    group.care = item.care;
    return group;
}

// The wrong pixels that merging two groups adds: at each pixel where their
// glyphs differ, the smaller lead.
inline std::int64_t MergeCost(const Group& a, const Group& b) {
    const Pattern differing = a.pattern ^ b.pattern;
    if (a.pure && b.pure)
        return std::int64_t(std::min(a.weight, b.weight)) * std::popcount(differing & a.care & b.care);
    std::int64_t cost = 0;
    for (Pattern d = differing; d; d &= d - 1) {
        const std::size_t bit = std::size_t(std::countr_zero(d));
        cost += std::min(a.margin[bit], b.margin[bit]);
    }
    return cost;
}

// At most the wrong pixels that merging two groups adds: each pixel where
// both glyphs have a lead and differ adds at least one.
inline std::int64_t LeastMergeCost(const Group& a, const Group& b) {
    return std::popcount((a.pattern ^ b.pattern) & a.contested & b.contested);
}

// The wrong pixels that adding an item to a group adds.
inline std::int64_t AddCost(const Group& group, const Item& item, bool swapped) {
    const Pattern differing = (group.pattern ^ item.Wanted(swapped)) & item.care;
    if (item.weight == 1) return std::popcount(differing & group.contested);
    std::int64_t cost = 0;
    for (Pattern d = differing; d; d &= d - 1)
        cost += std::min(group.margin[std::size_t(std::countr_zero(d))], item.weight);
    return cost;
}

// Pictures of very many patterns (large photographs) are first gathered
// around their most used patterns, each other pattern joining the nearest,
// so that merging pairs stays within bounds.
constexpr std::size_t kMaxMergedGroups = 4096;

// The nearest of the seeds to a pattern, ties to the first; built for the
// processor's own popcount where it has one.
[[gnu::target_clones("popcnt", "default")]] std::size_t NearestSeed(Pattern pattern, std::span<const Pattern> seeds) {
    std::size_t nearest = 0;
    int distance = 65;
    for (std::size_t s = 0; s < seeds.size(); ++s) {
        const int d = std::popcount(pattern ^ seeds[s]);
        if (d < distance) {
            distance = d;
            nearest = s;
        }
    }
    return nearest;
}

bool GatherGroups(std::span<const Item> items, std::vector<Group>& groups, ProgressReport& progress) {
    const std::size_t count = items.size();
    groups.clear();
    if (count <= kMaxMergedGroups) {
        for (const Item& item : items) groups.push_back(GroupOf(item));
        return true;
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].weight > items[b].weight; });
    std::vector<Pattern> seeds;
    for (std::size_t s = 0; s < kMaxMergedGroups; ++s) seeds.push_back(items[order[s]].ink);
    groups.resize(kMaxMergedGroups);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 1024 == 0 && !progress.Report(0.2 + 0.1 * double(i) / double(count))) return false;
        const Item& item = items[order[i]];
        groups[i < kMaxMergedGroups ? i : NearestSeed(item.ink, seeds)].Add(item, false, 1);
    }
    for (Group& group : groups) group.Update();
    return true;
}

// Groups merged greedily: the pair whose merging adds the fewest wrong
// pixels (of equal pairs the first, in the order the cells first show
// them), until at most `budget` groups are left; the merged group takes the
// first one's place. Each group keeps the first of the groups nearest to it.
class GreedyMerge {
public:
    explicit GreedyMerge(std::vector<Group> groups)
        : groups_(std::move(groups)),
          alive_(groups_.size(), true),
          nearest_(groups_.size()),
          nearestCost_(groups_.size()) {}

    bool Run(int budget, ProgressReport& progress) {
        std::size_t groups = groups_.size();
        if (groups <= std::size_t(budget)) return true;
        for (std::size_t g = 0; g < groups; ++g) {
            if (g % 256 == 0 && !progress.Report(0.3 + 0.1 * double(g) / double(groups))) return false;
            FindNearest(g);
        }
        const std::size_t merges = groups - std::size_t(budget);
        for (std::size_t done = 0; groups > std::size_t(budget); ++done, --groups) {
            if (done % 64 == 0 && !progress.Report(0.4 + 0.4 * double(done) / double(merges))) return false;
            MergeCheapest();
        }
        return true;
    }

    std::vector<Pattern> Glyphs() const {
        std::vector<Pattern> glyphs;
        for (std::size_t g = 0; g < groups_.size(); ++g)
            if (alive_[g]) glyphs.push_back(groups_[g].pattern);
        return glyphs;
    }

private:
    // Built for the processor's own popcount where it has one, as are the
    // other loops over all pairs.
    [[gnu::target_clones("popcnt", "default")]] void FindNearest(std::size_t g) {
        nearestCost_[g] = std::numeric_limits<std::int64_t>::max();
        for (std::size_t o = 0; o < groups_.size(); ++o) {
            if (o == g || !alive_[o] || LeastMergeCost(groups_[g], groups_[o]) >= nearestCost_[g]) continue;
            const std::int64_t cost = MergeCost(groups_[g], groups_[o]);
            if (cost < nearestCost_[g]) {
                nearestCost_[g] = cost;
                nearest_[g] = o;
            }
        }
    }

    [[gnu::target_clones("popcnt", "default")]] void MergeCheapest() {
        std::size_t a = 0;
        std::int64_t cheapest = std::numeric_limits<std::int64_t>::max();
        for (std::size_t g = 0; g < groups_.size(); ++g)
            if (alive_[g] && nearestCost_[g] < cheapest) {
                cheapest = nearestCost_[g];
                a = g;
            }
        std::size_t b = nearest_[a];
        if (b < a) std::swap(a, b);
        alive_[b] = false;
        groups_[a].Add(groups_[b]);
        groups_[a].Update();
        // Groups that were nearest to a or b keep it only while the merged
        // group is still as near as that was.
        nearestCost_[a] = std::numeric_limits<std::int64_t>::max();
        for (std::size_t o = 0; o < groups_.size(); ++o) {
            if (o == a || !alive_[o]) continue;
            // Pairs that cannot come nearer than each group's nearest are
            // not costed.
            const bool wasNearest = nearest_[o] == a || nearest_[o] == b;
            const std::int64_t least = LeastMergeCost(groups_[a], groups_[o]);
            if (least >= nearestCost_[a] && least > nearestCost_[o]) {
                if (wasNearest) FindNearest(o);
                continue;
            }
            const std::int64_t cost = MergeCost(groups_[a], groups_[o]);
            if (cost < nearestCost_[a]) {
                nearestCost_[a] = cost;
                nearest_[a] = o;
            }
            if (wasNearest) {
                if (cost <= nearestCost_[o]) {
                    nearestCost_[o] = cost;
                    nearest_[o] = a;
                } else {
                    FindNearest(o);
                }
            } else if (cost < nearestCost_[o] || (cost == nearestCost_[o] && a < nearest_[o])) {
                nearestCost_[o] = cost;
                nearest_[o] = a;
            }
        }
    }

    std::vector<Group> groups_;
    std::vector<bool> alive_;
    std::vector<std::size_t> nearest_;
    std::vector<std::int64_t> nearestCost_;
};

// Every item drawn by its best glyph; the wrong pixels of all cells.
std::int64_t AssignItems(std::span<const Item> items, std::span<const Pattern> glyphs,
                         std::vector<ItemChoice>& choices) {
    std::int64_t wrong = 0;
    choices.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        choices[i] = BestFor(items[i], glyphs);
        wrong += std::int64_t(choices[i].wrong) * items[i].weight;
    }
    return wrong;
}

std::int64_t WrongOf(std::span<const Item> items, std::span<const ItemChoice> choices,
                     std::span<const Pattern> glyphs) {
    std::int64_t wrong = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Pattern wanted = items[i].Wanted(choices[i].swapped);
        wrong += std::int64_t(std::popcount((glyphs[std::size_t(choices[i].glyph)] ^ wanted) & items[i].care)) *
                 items[i].weight;
    }
    return wrong;
}

std::vector<Group> GroupsOf(std::span<const Item> items, std::span<const ItemChoice> choices, std::size_t count) {
    std::vector<Group> groups(count);
    for (std::size_t i = 0; i < items.size(); ++i)
        groups[std::size_t(choices[i].glyph)].Add(items[i], choices[i].swapped, 1);
    for (Group& group : groups) group.Update();
    return groups;
}

// Glyphs that draw no cell, or repeat an earlier glyph, take the patterns
// of the items drawn worst (wrong pixels times cells), one each.
void RefillGlyphs(std::span<const Item> items, std::span<const ItemChoice> choices, std::span<const Group> groups,
                  std::vector<Pattern>& glyphs) {
    std::vector<std::size_t> spare;
    std::unordered_map<Pattern, bool> shown;
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups[g].weight == 0 || !shown.emplace(glyphs[g], true).second) spare.push_back(g);
    if (spare.empty()) return;
    std::vector<std::size_t> worst;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (choices[i].wrong > 0) worst.push_back(i);
    const auto loss = [&](std::size_t i) { return std::int64_t(choices[i].wrong) * items[i].weight; };
    const std::size_t take = std::min(worst.size(), spare.size());
    std::partial_sort(worst.begin(), worst.begin() + long(take), worst.end(),
                      [&](std::size_t a, std::size_t b) { return loss(a) > loss(b); });
    std::size_t next = 0;
    for (std::size_t w = 0; w < take; ++w) {
        const Pattern pattern = items[worst[w]].Wanted(choices[worst[w]].swapped);
        if (shown.emplace(pattern, true).second) glyphs[spare[next++]] = pattern;
    }
}

// Cells moved to the glyph that draws them best and glyphs made the
// majority of their cells, spare glyphs refilled, while that lowers the
// wrong pixels.
std::vector<ItemChoice> RefineGlyphs(std::span<const Item> items, std::vector<Pattern>& glyphs,
                                     ProgressReport& progress) {
    constexpr int kRounds = 16;
    std::vector<ItemChoice> best;
    std::int64_t bestWrong = AssignItems(items, glyphs, best);
    std::vector<Pattern> next = glyphs;
    std::vector<ItemChoice> choices = best;
    for (int round = 0; round < kRounds && progress.Report(0.8 + 0.1 * round / kRounds); ++round) {
        const std::vector<Group> groups = GroupsOf(items, choices, next.size());
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (groups[g].weight > 0) next[g] = groups[g].pattern;
        RefillGlyphs(items, choices, groups, next);
        const std::int64_t wrong = AssignItems(items, next, choices);
        if (wrong >= bestWrong) break;
        bestWrong = wrong;
        best = choices;
        glyphs = next;
    }
    return best;
}

// Single items moved to another glyph's group (or their colour roles
// swapped) while that lowers the wrong pixels, each glyph the majority of
// its group. Items at the picture's edge stay, so no glyph needs ink past
// an edge cell's edge.
void MoveSingleItems(std::span<const Item> items, std::vector<ItemChoice>& choices, std::vector<Pattern>& glyphs,
                     ProgressReport& progress) {
    constexpr int kPasses = 8;
    std::vector<Group> groups = GroupsOf(items, choices, glyphs.size());
    for (int pass = 0; pass < kPasses && progress.Report(0.9 + 0.1 * pass / kPasses); ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            if (item.AtEdge()) continue;
            ItemChoice& choice = choices[i];
            Group without = groups[std::size_t(choice.glyph)];
            without.Add(item, choice.swapped, -1);
            without.Update();
            const std::int64_t saved = groups[std::size_t(choice.glyph)].cost - without.cost;
            std::int64_t bestGain = 0;
            ItemChoice target = choice;
            for (std::size_t g = 0; g < groups.size(); ++g) {
                const Group& group = g == std::size_t(choice.glyph) ? without : groups[g];
                for (const bool swapped : {false, true}) {
                    if (swapped && !item.swappable) continue;
                    if (g == std::size_t(choice.glyph) && swapped == choice.swapped) continue;
                    const std::int64_t gain = saved - AddCost(group, item, swapped);
                    if (gain > bestGain) {
                        bestGain = gain;
                        target = {int(g), swapped, 0};
                    }
                }
            }
            if (bestGain == 0) continue;
            groups[std::size_t(choice.glyph)] = without;
            Group& joined = groups[std::size_t(target.glyph)];
            joined.Add(item, target.swapped, 1);
            joined.Update();
            choice = target;
            moved = true;
        }
        if (!moved) break;
    }
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups[g].weight > 0) glyphs[g] = groups[g].pattern;
}

}  // namespace

int WrongPixels(const CellTarget& cell, Pattern glyph, bool swapped) {
    const int differing = std::popcount((glyph ^ cell.ink) & cell.care);
    return cell.fixedWrong + (swapped ? std::popcount(cell.care) - differing : differing);
}

CellChoice BestGlyph(const CellTarget& cell, std::span<const Pattern> glyphs) {
    const ItemChoice best = BestFor(ItemOf(cell), glyphs);
    return {best.glyph, best.swapped, best.wrong + cell.fixedWrong};
}

PatternList DistinctPatterns(std::span<const CellTarget> cells) {
    // The shapes that cells with fixed roles need as they are.
    std::unordered_map<Pattern, bool> fixed;
    for (const CellTarget& cell : cells)
        if (!cell.swappable) fixed.emplace(cell.pattern, true);
    PatternList list;
    std::unordered_map<Pattern, int> seen;
    list.ofCell.reserve(cells.size());
    for (const CellTarget& cell : cells) {
        auto found = seen.find(cell.pattern);
        bool swapped = false;
        const Pattern inverse = cell.inside & ~cell.pattern;
        if (found == seen.end() && cell.swappable) {
            found = seen.find(inverse);
            swapped = found != seen.end();
        }
        if (found == seen.end()) {
            swapped = cell.swappable && fixed.count(inverse) && !fixed.count(cell.pattern);
            const Pattern pattern = swapped ? inverse : cell.pattern;
            found = seen.emplace(pattern, int(list.patterns.size())).first;
            list.patterns.push_back(pattern);
            list.weights.push_back(0);
        }
        const int index = found->second;
        ++list.weights[std::size_t(index)];
        list.ofCell.push_back({index, swapped, WrongPixels(cell, list.patterns[std::size_t(index)], swapped)});
    }
    return list;
}

bool MergePatterns(std::span<const CellTarget> cells, int budget, MergedGlyphs& merged, ProgressReport& progress) {
    const Items list = DistinctItems(cells);
    std::vector<Group> groups;
    if (!GatherGroups(list.items, groups, progress)) return false;
    GreedyMerge merge(std::move(groups));
    if (!merge.Run(budget, progress)) return false;
    merged.glyphs = merge.Glyphs();
    // Moves can leave glyphs unused, which the next round refills.
    constexpr int kRounds = 4;
    std::vector<ItemChoice> choices;
    std::int64_t wrong = std::numeric_limits<std::int64_t>::max();
    for (int round = 0; round < kRounds; ++round) {
        choices = RefineGlyphs(list.items, merged.glyphs, progress);
        MoveSingleItems(list.items, choices, merged.glyphs, progress);
        if (progress.Cancelled()) return false;
        const std::int64_t now = WrongOf(list.items, choices, merged.glyphs);
        if (now >= wrong) break;
        wrong = now;
    }
    merged.ofCell.resize(cells.size());
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const ItemChoice& choice = choices[std::size_t(list.ofCell[c])];
        merged.ofCell[c] = {choice.glyph, choice.swapped,
                            WrongPixels(cells[c], merged.glyphs[std::size_t(choice.glyph)], choice.swapped)};
    }
    return true;
}

}  // namespace tilbex
