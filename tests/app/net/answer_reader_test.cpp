/*
 * Pins down how loosely typed JSON values from server answers are turned into numbers, booleans,
 * text and dates. One table runs each value through the lenient conversions, which fall back to 0,
 * false or empty text, and through the strict one, which returns nothing instead. Separate tests
 * cover the presence of keys and dates, which depend on the global clock's offset.
 */
#include "app/net/answer_reader.h"

#include <gtest/gtest.h>

#include "app/platform/engine.h"

namespace {

using app::Json;
namespace answer = app::answer;

TEST(AnswerReaderTest, Conversions) {
  struct Case {
    Json value;
    int32_t asInt;
    bool asBool;
    std::string asText;
    // Only whole numbers within 32 bits pass, as numbers or as text: " +42 " gives 42, while 12.9,
    // which ToInt cuts to 12, gives nothing.
    std::optional<int32_t> strict;
  } cases[] = {
      {12, 12, true, "12", 12},
      {-7, -7, true, "-7", -7},
      {12.9, 12, true, "12.9", std::nullopt},
      {-12.9, -12, true, "-12.9", std::nullopt},
      {"42", 42, true, "42", 42},
      {" +42 ", 42, true, " +42 ", 42},
      {"4 2", 0, false, "4 2", std::nullopt},
      {"3.5", 3, true, "3.5", std::nullopt},
      {"abc", 0, false, "abc", std::nullopt},
      {"TRUE", 0, true, "TRUE", std::nullopt},
      {"false", 0, false, "false", std::nullopt},
      {true, 0, true, "true", std::nullopt},
      {0, 0, false, "0", 0},
      {Json::array({1}), 0, false, "", std::nullopt},
      {Json::object(), 0, false, "", std::nullopt},
      {3000000000LL, INT32_MAX, true, "3000000000", std::nullopt},
      {"2147483648", INT32_MAX, true, "2147483648", std::nullopt},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(answer::ToInt(c.value), c.asInt);
    EXPECT_EQ(answer::ToBool(c.value), c.asBool);
    EXPECT_EQ(answer::ToText(c.value), c.asText);
    EXPECT_EQ(answer::ToStrictInt(c.value), c.strict);
  }
  // Nine billion does not fit in 32 bits; ToInt would stop at INT32_MAX, ToLong keeps it.
  EXPECT_EQ(answer::ToLong(Json(9000000000LL)), 9000000000LL);
  EXPECT_EQ(answer::ToLong(Json("9000000000")), 9000000000LL);
}

TEST(AnswerReaderTest, PresenceIgnoresNull) {
  Json o = Json::parse(R"({"a":1,"b":null})");
  EXPECT_TRUE(answer::Has(o, "a"));
  EXPECT_FALSE(answer::Has(o, "b"));
  EXPECT_FALSE(answer::Has(o, "c"));
  // A value that is not an object has no keys, so the answer is false rather than an error.
  EXPECT_FALSE(answer::Has(Json::array({1}), "a"));
  EXPECT_FALSE(answer::Has(Json(), "a"));
}

// Two hours added to 22:13 UTC give 00:13 on the 15th. The day is padded to two digits, the month
// is not.
TEST(AnswerReaderTest, DateTextUsesLocalCalendar) {
  struct Case {
    int64_t unix;
    int offset;
    const char* text;
  } cases[] = {
      {1700000000, 0, "14/11/2023"},      // 22:13 UTC
      {1700000000, 2 * 3600, "15/11/2023"},
      {1700000000, -11 * 3600, "14/11/2023"},
      {0, 0, "01/1/1970"},
      {1709251199, 0, "29/2/2024"},
  };
  for (auto& c : cases) {
    engine::Clock::Set(std::make_shared<engine::ManualClock>(1'700'000'000, c.offset));
    EXPECT_EQ(answer::DateText(c.unix), c.text) << c.unix << " " << c.offset;
  }
  // The clock is global, so the manual one must not stay set for later tests.
  engine::Clock::Set(nullptr);
}

}  // namespace
