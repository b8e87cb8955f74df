// CHive against std::map and Affix against std::multimap over 100,000 mixed additions, removals and
// look-ups from a fixed seed. After every step the operation's answer (a removal's former position, a
// look-up's item, the key at a position) and Count are compared with the model (cheap); every 2,500
// steps and at the end the whole tree is
// checked (colours, black heights, parent links, key order, positions) and walked in key order against
// the model. A walk over 100,000 entries yields each key once, ascending.
#include "spellcheck/engine/hive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "spellcheck/engine/text.h"

namespace mv::spellcheck {
namespace {

constexpr int kSteps = 100000;
constexpr int kFullCheckEvery = 2500;

constexpr uint32_t kKeys = 3000;
constexpr uint32_t kAffixKeys = 400;  // with the rates below about 700 entries, most keys repeated

std::u16string keyOf(uint32_t n) { return u"w" + decimalText(n); }

// Walks the collection and compares (key, item) in order with the model's entries.
template <typename Model>
void expectWalkEquals(OrderedCollection& c, const Model& model, int step) {
  Variant key;
  Variant item = c.FindFirst(key);
  size_t n = 0;
  for (const auto& [k, v] : model) {
    ASSERT_FALSE(key.isEmpty()) << "walk ended early at step " << step;
    ASSERT_EQ(key.text(), k) << "step " << step;
    ASSERT_EQ(item.text(), v) << "step " << step;
    item = c.FindNext(key);
    ++n;
  }
  EXPECT_TRUE(key.isEmpty()) << "walk longer than the model at step " << step;
  EXPECT_EQ(n, model.size());
}

TEST(HiveRandomTest, CHiveBehavesLikeAMapWithPositions) {
  std::mt19937 rng(20261217);
  CHive h;
  std::map<std::u16string, std::u16string> model;
  std::vector<uint32_t> order;  // key numbers by position
  for (int step = 1; step <= kSteps; ++step) {
    const uint32_t r = rng();
    const uint32_t number = rng() % kKeys;
    const std::u16string key = keyOf(number);
    switch (r % 5) {
      case 0:
      case 1: {  // add
        const std::u16string item = u"i" + decimalText(step);
        h.Add(item, Variant(key), u"M" + decimalText(key.size()));
        if (model.emplace(key, item).second) order.push_back(number);
        break;
      }
      case 2: {  // remove by key
        const int32_t p = h.Remove(Variant(key));
        const auto it = std::find(order.begin(), order.end(), number);
        if (it == order.end()) {
          ASSERT_EQ(p, 0) << step;
        } else {
          ASSERT_EQ(p, it - order.begin() + 1) << step;
          order.erase(it);
          model.erase(key);
        }
        break;
      }
      case 3: {  // look-up by key
        const Variant item = h.Item(Variant(key));
        const auto it = model.find(key);
        if (it == model.end()) {
          ASSERT_TRUE(item.isNull()) << step;
        } else {
          ASSERT_EQ(item.text(), it->second) << step;
        }
        ASSERT_EQ(h.Exist(Variant(key)), it != model.end()) << step;
        break;
      }
      default: {  // by position, now and then removing there
        if (order.empty()) break;
        const int32_t p = static_cast<int32_t>(r / 5 % order.size()) + 1;
        const uint32_t there = order[static_cast<size_t>(p) - 1];
        ASSERT_EQ(h.Key(p), Variant(keyOf(there))) << step;
        if (r / 5 % 3 == 0) {
          ASSERT_EQ(h.Remove(Variant::i4(p)), p) << step;
          model.erase(keyOf(there));
          order.erase(order.begin() + (p - 1));
        }
        break;
      }
    }
    ASSERT_EQ(h.Count(), static_cast<int32_t>(model.size())) << step;
    if (step % kFullCheckEvery == 0 || step == kSteps) {
      std::string why;
      ASSERT_TRUE(h.checkInvariants(&why)) << "step " << step << ": " << why;
      for (size_t p = 0; p < order.size(); ++p) {
        ASSERT_EQ(h.Key(static_cast<int32_t>(p) + 1), Variant(keyOf(order[p]))) << "step " << step;
      }
      expectWalkEquals(h, model, step);
    }
  }
  EXPECT_GT(h.Errors()->Count(), 0) << "removals of missing keys were recorded";
}

TEST(HiveRandomTest, AffixBehavesLikeAMultimap) {
  std::mt19937 rng(4711);
  Affix a;
  std::multimap<std::u16string, std::u16string> model;
  std::vector<uint32_t> keyNumberOf(kSteps + 1);  // per entry (numbered by the step that added it)
  std::vector<int> order;                         // entries by position
  for (int step = 1; step <= kSteps; ++step) {
    const uint32_t r = rng() % 50;  // 36 % additions, 20 % look-ups, 44 % removals
    const uint32_t number = rng() % kAffixKeys;
    const std::u16string key = keyOf(number);
    if (r < 18) {
      const std::u16string item = u"i" + decimalText(step);  // unique: tells equal keys apart
      a.Add(item, Variant(key));
      model.emplace(key, item);
      keyNumberOf[static_cast<size_t>(step)] = number;
      order.push_back(step);
    } else if (r < 28) {
      const Variant item = a.Item(Variant(key));
      const bool present = model.count(key) > 0;
      ASSERT_EQ(a.Exist(Variant(key)), present) << step;
      if (!present) {
        ASSERT_TRUE(item.isNull()) << step;
      } else {
        // One of the entries with that key.
        const auto [from, to] = model.equal_range(key);
        ASSERT_TRUE(std::any_of(from, to, [&](const auto& e) { return e.second == item.text(); })) << step;
      }
    } else {
      // Removes one entry with that key; its former position tells which.
      const int32_t p = a.Remove(Variant(key));
      if (model.count(key) == 0) {
        ASSERT_EQ(p, 0) << step;
      } else {
        ASSERT_GE(p, 1) << step;
        ASSERT_LE(p, static_cast<int32_t>(order.size())) << step;
        const int removed = order[static_cast<size_t>(p) - 1];
        ASSERT_EQ(keyNumberOf[static_cast<size_t>(removed)], number) << step;
        order.erase(order.begin() + (p - 1));
        const auto [from, to] = model.equal_range(key);
        const std::u16string item = u"i" + decimalText(removed);
        const auto it = std::find_if(from, to, [&](const auto& e) { return e.second == item; });
        ASSERT_NE(it, to) << step;
        model.erase(it);
      }
    }
    ASSERT_EQ(a.Count(), static_cast<int32_t>(model.size())) << step;
    if (step % kFullCheckEvery == 0 || step == kSteps) {
      std::string why;
      ASSERT_TRUE(a.checkInvariants(&why)) << "step " << step << ": " << why;
      for (size_t p = 0; p < order.size(); ++p) {
        ASSERT_EQ(a.Key(static_cast<int32_t>(p) + 1), Variant(keyOf(keyNumberOf[static_cast<size_t>(order[p])])))
            << "step " << step;
      }
      expectWalkEquals(a, model, step);
    }
  }
  EXPECT_GT(a.Count(), 300) << "the run reached a collection of some size";
}

TEST(HiveRandomTest, WalkOver100000EntriesYieldsEachOnceInOrder) {
  std::vector<uint32_t> numbers(100000);
  for (uint32_t i = 0; i < numbers.size(); ++i) numbers[i] = i;
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(99));
  CHive h;
  for (uint32_t n : numbers) {
    char16_t key[7];
    for (int d = 5; d >= 0; --d, n /= 10) key[d] = static_cast<char16_t>(u'0' + n % 10);
    key[6] = 0;
    h.Add(u"", Variant(key));
  }
  ASSERT_EQ(h.Count(), 100000);
  std::string why;
  ASSERT_TRUE(h.checkInvariants(&why)) << why;
  Variant key;
  h.FindFirst(key);
  for (uint32_t i = 0; i < 100000; ++i) {
    ASSERT_FALSE(key.isEmpty()) << i;
    uint32_t value = 0;
    for (char16_t c : key.text()) value = value * 10 + (c - u'0');
    ASSERT_EQ(value, i);
    h.FindNext(key);
  }
  EXPECT_TRUE(key.isEmpty());
  EXPECT_EQ(h.Errors()->Count(), 1) << "only the end of the walk";
  EXPECT_EQ(h.Errors()->Source(), u"GetNextNode");
}

}  // namespace
}  // namespace mv::spellcheck
