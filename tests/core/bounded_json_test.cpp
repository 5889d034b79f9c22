#include "core/bounded_json.h"

#include <gtest/gtest.h>

namespace {

TEST(BoundedJson, DepthCountsBracketsOutsideStrings) {
  struct Row {
    std::string text;
    int depth;
  } rows[] = {
      {"1", 0},
      {"[]", 1},
      {R"({"a":[{},[[]]]})", 4},
      {R"("[[[")", 0},
      {R"(["\"[[", "]"])", 1},      // an escaped quote does not end the string
      {R"(["\\", [1]])", 2},        // an escaped backslash does not escape the quote after it
      {"]]][[", 2},                 // stray closers never go below zero
  };
  for (const Row& r : rows) EXPECT_EQ(BoundedJson::Depth(r.text), r.depth) << r.text;
  EXPECT_EQ(BoundedJson::Depth(std::string(1000, '['), 64), 65);  // stops once past the limit
}

TEST(BoundedJson, ParseRefusesWhatIsDeeperThanTheBound) {
  std::string at = std::string(64, '[') + std::string(64, ']');
  std::string past = "[" + at + "]";
  EXPECT_FALSE(BoundedJson::Parse(at).is_discarded());
  EXPECT_TRUE(BoundedJson::Parse(past).is_discarded());
  EXPECT_TRUE(BoundedJson::Parse("{").is_discarded());
  EXPECT_THROW(BoundedJson::ParseOrThrow(past), std::runtime_error);
  EXPECT_THROW(BoundedJson::ParseOrThrow("{"), nlohmann::json::parse_error);
}

}  // namespace
