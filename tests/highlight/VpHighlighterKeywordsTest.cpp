/*
 * Checks keyword recognition in two forms: testers indexed by a word's additive hash, and buckets
 * of chained entries sorted by length. In both, a word is hashed first, which also measures its
 * length, and hash, text and length then go to the lookup, which falls back to a given kind when
 * nothing matches. Character tables supply the weights, so the scheme chosen decides whether case
 * affects the hash. The last test covers cutting a keyword list into words.
 */
#include "VpHighlighterKeywords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "VpHighlighterHashEntries.h"

namespace vp {
namespace {

using ::testing::ElementsAre;

// Drops the length that AdditiveHash reports through its third argument, for checks that need only
// the sum.
std::int32_t Hash(const TVpCharTables& t, const char* word) {
  int len = 0;
  return AdditiveHash(t, word, len);
}

TEST(KeywordWeights, SchemesGiveTheirWeights) {
  const auto split = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Split);
  EXPECT_EQ(Hash(split, "IF"), 15);
  EXPECT_EQ(Hash(split, "if"), 17);
  EXPECT_EQ(Hash(split, "_1"), 0);
  const auto folded = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  EXPECT_EQ(Hash(folded, "IF"), Hash(folded, "if"));
  EXPECT_EQ(Hash(folded, "_"), 31);
  const auto code = TVpCharTables::Make("$%0-9@A-Z_a-z", TVpWeightScheme::Code);
  // The Code scheme adds the character codes themselves, here 36 + 97 = 133.
  EXPECT_EQ(Hash(code, "$a"), '$' + 'a');
  int len = 0;
  // The scan ends at "+", which is not in the table's character set, so the length is 3 although
  // the text has five characters.
  AdditiveHash(split, "abc+d", len);
  EXPECT_EQ(len, 3);
}

TEST(KeywordTesters, ClassifyByHashLengthAndCaseRule) {
  static const auto tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  enum { kIdent = 1, kKey = 2, kOther = 3 };
  auto hash = [](const char* p, int& len) { return AdditiveHash(tables, p, len); };
  // The 40 limits the hashes that can be looked up: "begin" sums to 2 + 5 + 7 + 9 + 14 = 37 and
  // fits.
  const TVpKeywordTesters testers(tables, TVpCaseRule::Weight, 40, kIdent,
                                  {{kKey, {"begin"}}, {kOther, {"a1"}, 7}}, hash);
  auto classify = [&](const char* w) {
    int len = 0;
    // The hash has to be taken first, because it fills in the length that Test receives.
    const std::int32_t h = hash(w, len);
    return testers.Test(h, w, len);
  };
  for (const char* w : {"BEGIN", "Begin", "begin"})
    EXPECT_EQ(classify(w).Kind, kKey) << w;
  EXPECT_EQ(classify("a9").Kind, kOther);  // a digit matches any digit by weight
  EXPECT_EQ(classify("a9").Tag, 7);
  EXPECT_EQ(classify("beginx").Kind, kIdent);
  EXPECT_EQ(classify("zzzz").Kind, kIdent);  // hash 104: beyond the table
  EXPECT_EQ(classify("").Kind, kIdent);

  const TVpKeywordTesters exact(tables, TVpCaseRule::Exact, 60, kIdent, {{kKey, {"IF", "if"}}},
                                hash);
  int len = 0;
  // "If" has the same folded hash as both keywords, 9 + 6 = 15, so only the exact comparison turns
  // it away. The length is passed as a literal because the order in which arguments are evaluated
  // is unspecified, and len might be read before hash sets it.
  EXPECT_EQ(exact.Test(hash("If", len), "If", 2).Kind, kIdent);
  EXPECT_EQ(exact.Test(hash("if", len), "if", 2).Kind, kKey);
}

// The hashes come from the words: each word is listed under its own hash, in hash order, and
// words of one hash keep the order of the lists, so the first of them that matches decides.
TEST(KeywordTesters, HashesComeFromTheWordsAndTestOrderFromTheLists) {
  // Being static, the tables can be used by the lambda below without a capture.
  static const auto tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  enum { kIdent = 1, kKey = 2, kOther = 3 };
  auto hash = [](const char* p, int& len) { return AdditiveHash(tables, p, len); };
  const TVpKeywordTesters testers(tables, TVpCaseRule::Weight, 100, kIdent,
                                  {{kKey, {"end", "a1"}}, {kOther, {"begin", "a2"}, 7}}, hash);
  std::vector<std::tuple<std::string, std::int32_t, int>> listed;
  testers.ForEach([&listed](std::string_view word, std::int32_t h, int kind) {
    listed.emplace_back(std::string(word), h, kind);
  });
  EXPECT_THAT(listed,
              ElementsAre(std::make_tuple("a1", 1, kKey), std::make_tuple("a2", 1, kOther),
                          std::make_tuple("end", 23, kKey), std::make_tuple("begin", 37, kOther)));
  int len = 0;
  EXPECT_EQ(testers.TestWord(tables, "a7", len).Kind, kKey);  // "a1" comes first
  EXPECT_EQ(testers.TestWord(tables, "BEGIN", len).Tag, 7);

  // With the lists swapped, "a7" still hashes to 1 and matches both words by weight, but now "a2"
  // is tried first and its kind and tag win.
  const TVpKeywordTesters swapped(tables, TVpCaseRule::Weight, 100, kIdent,
                                  {{kOther, {"a2"}, 7}, {kKey, {"a1"}}}, hash);
  EXPECT_EQ(swapped.TestWord(tables, "a7", len).Kind, kOther);
  EXPECT_EQ(swapped.TestWord(tables, "a7", len).Tag, 7);
}

// A word the testers could never find is a fault of the data, caught when they are built.
TEST(KeywordTesters, AKeywordThatCannotBeFoundIsRejected) {
  static const auto tables = TVpCharTables::Make("A-Za-z", TVpWeightScheme::Split);
  auto hash = [](const char* p, int& len) { return AdditiveHash(tables, p, len); };
  // Not one run of word characters: the scan would stop at the "-".
  EXPECT_THROW(TVpKeywordTesters(tables, TVpCaseRule::Exact, 100, 0, {{1, {"i-f"}}}, hash),
               std::logic_error);
  // Its hash, 17, lies beyond the 10 testers.
  EXPECT_THROW(TVpKeywordTesters(tables, TVpCaseRule::Exact, 10, 0, {{1, {"if"}}}, hash),
               std::logic_error);
  // The smallest size that works: 18 testers cover the hashes 0 to 17, and "if" hashes to 17.
  EXPECT_NO_THROW(TVpKeywordTesters(tables, TVpCaseRule::Exact, 18, 0, {{1, {"if"}}}, hash));
}

TEST(ChainedKeywords, ChainsSortedByLengthAndDuplicatesRejected) {
  TVpHashEntryList list;
  // Added out of length order on purpose. "ccc" and "bbb" are equally long, so they show that ties
  // keep the order of insertion.
  for (const char* k : {"ccc", "aa", "ddddd", "bbb"})
    list.AddEntry(3, std::make_unique<TVpHashEntry>(k, 1));
  std::vector<std::string> chain;
  for (const TVpHashEntry* e = list.EntryAt(3); e; e = e->Next.get())
    chain.push_back(e->Keyword);
  EXPECT_THAT(chain, ElementsAre("aa", "ccc", "bbb", "ddddd"));
  EXPECT_EQ(list.Count(), 4);
  // Buckets without entries, past the used ones or negative give null instead of an error.
  EXPECT_EQ(list.EntryAt(0), nullptr);
  EXPECT_EQ(list.EntryAt(4), nullptr);
  EXPECT_EQ(list.EntryAt(-1), nullptr);

  list.AddEntry(5, std::make_unique<TVpHashEntry>("mov", 2));
  try {
    // Differs from the stored entry only in case, yet counts as a duplicate; the message quotes
    // the spelling stored first.
    list.AddEntry(5, std::make_unique<TVpHashEntry>("MOV", 2));
    ADD_FAILURE() << "duplicate accepted";
  } catch (const EVpHashEntryError& e) {
    EXPECT_STREQ(e.what(), "Keyword \"mov\" already in list");
  }
}

TEST(ChainedKeywords, LookupMatchesByWeightAndStopsAtLongerKeywords) {
  static const auto tables = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
  TVpHashEntryList list;
  auto add = [&](const char* k, int kind) {
    int len = 0;
    // The bucket must be computed with the same 7 and 0x3FF as in the lookup below, or a stored
    // word would be sought in the wrong chain.
    list.AddEntry(ChainHash(tables, k, 7, 0x3FF, len), std::make_unique<TVpHashEntry>(k, kind));
  };
  add("mov", 5);
  add("movsb", 6);
  auto lookup = [&](const char* w) {
    int len = 0;
    const int b = ChainHash(tables, w, 7, 0x3FF, len);
    return LookupKeyword(list, tables, b, w, len, 1);
  };
  EXPECT_EQ(lookup("MOV"), 5);
  EXPECT_EQ(lookup("MovSB"), 6);
  // "movs" lies between the two keywords in length and begins like both, but a shared prefix is no
  // match, so the fallback kind 1 comes back.
  EXPECT_EQ(lookup("movs"), 1);
  EXPECT_EQ(lookup("eax"), 1);
}

TEST(ChainedKeywords, ForEachKeywordCutsWords) {
  std::vector<std::string> words;
  auto collect = [&](std::string_view w, int kind) {
    words.push_back(std::string(w) + ":" + std::to_string(kind));
  };
  const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  // Leading, doubled and trailing commas produce no empty words.
  ForEachKeyword(4, ",,a,,bb,", chars, collect);
  EXPECT_THAT(words, ElementsAre("a:4", "bb:4"));
  words.clear();
  ForEachKeyword(4, "", chars, collect);
  // A null callback is accepted, and the list is then passed over without effect.
  ForEachKeyword(4, "x", chars, nullptr);
  EXPECT_TRUE(words.empty());
  // Whatever is outside the character set separates words, so blanks and line breaks work as well
  // as commas.
  ForEachKeyword(2, "one two\nthree", chars, collect);
  EXPECT_THAT(words, ElementsAre("one:2", "two:2", "three:2"));
}

}  // namespace
}  // namespace vp
