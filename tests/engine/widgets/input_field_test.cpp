// Input fields through real frames: focus by tap, typing, editing keys, paste, content and
// line types, the placeholder, the caret and the end-of-edit event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/widgets/widget_fixture.h"

using namespace engine;

namespace {

// A field of 600 x 120 centred at y = 300, with a second target at y = -300. Tapping the first
// gives focus and tapping the other takes it away; `changes` and `ends` collect the values of the
// two events in order.
class InputFieldTest : public enginetest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    root = Place(nullptr, "Field", {0, 300}, {600, 120});
    root->AddComponent<Image>();
    auto* ph = Fill(root, "Placeholder");
    placeholder = ph->AddComponent<Text>();
    placeholder->SetText("Your code");
    auto* tn = Fill(root, "Text");
    text = tn->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetAlignment(TextAnchor::MiddleLeft);
    field = root->AddComponent<InputField>();
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    field->onValueChanged().AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit().AddListener([this](const std::string& s) { ends.push_back(s); });
    // Something else to tap.
    Place(nullptr, "Elsewhere", {0, -300}, {600, 120})->AddComponent<Graphic>();
    Frame();
  }
  // Push only queues the event, and the frame delivers it. The event names no field, so the text
  // goes to whichever one has focus, or nowhere.
  void Type(const std::string& s) {
    Input::Push({InputEvent::Kind::Text, 0, {}, 0, s});
    Frame();
  }
  void Press(Key k) {
    Input::Push({InputEvent::Kind::KeyDown, 0, {}, 0, "", k});
    Frame();
  }
  void Paste(const std::string& s) {
    Input::Push({InputEvent::Kind::Paste, 0, {}, 0, s});
    Frame();
  }
  Node* root = nullptr;
  Text* text = nullptr;
  Text* placeholder = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TapFocusesTypingEditsAndTappingElsewhereEnds) {
  Type("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");
  Tap({0, 300});
  EXPECT_TRUE(field->isFocused());
  Type("héllo");
  EXPECT_EQ(field->text(), "héllo");
  EXPECT_EQ(text->text(), "héllo");
  EXPECT_FALSE(placeholder->enabled());
  Press(Key::Backspace);
  EXPECT_EQ(field->text(), "héll");
  Press(Key::Home);
  Press(Key::Right);
  Press(Key::Right);
  // Home and two steps right put the caret after the second letter of "héll". Steps and deletions
  // go by letter, so both bytes of the é disappear together.
  Press(Key::Backspace);  // the é
  EXPECT_EQ(field->text(), "hll");
  // Removes the letter after the caret: it stands behind the h in "hll", which leaves "hl".
  Press(Key::Delete);
  EXPECT_EQ(field->text(), "hl");
  // One entry for each edit. Taking focus and moving the caret report nothing.
  EXPECT_EQ(changes, (std::vector<std::string>{"héllo", "héll", "hll", "hl"}));
  EXPECT_TRUE(ends.empty());
  Tap({0, -300});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"hl"});
  Type("x");
  EXPECT_EQ(field->text(), "hl");
}

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhileEmpty) {
  EXPECT_TRUE(placeholder->enabled());
  // The placeholder follows the text at once, with no focus and no frame needed.
  field->SetText("abc");
  EXPECT_FALSE(placeholder->enabled());
  field->SetText("");
  EXPECT_TRUE(placeholder->enabled());
}

// Unwanted characters are dropped one by one and the rest is kept. A minus counts only at the
// front, so "5-5" gives "55"; a decimal keeps its first point, so "-1.2.3" gives "-1.23". The
// address loses its second @, the second of two adjacent dots, the space and the é.
TEST_F(InputFieldTest, ContentTypesFilterWhatGoesIn) {
  struct Case {
    InputField::ContentType type;
    const char* typed;
    const char* kept;
  } cases[] = {
      {InputField::ContentType::Standard, "Ab 1-@é", "Ab 1-@é"},
      {InputField::ContentType::IntegerNumber, "-12a-3.4", "-1234"},
      {InputField::ContentType::IntegerNumber, "5-5", "55"},
      {InputField::ContentType::DecimalNumber, "-1.2.3", "-1.23"},
      {InputField::ContentType::Alphanumeric, "a_b 9!", "ab9"},
      {InputField::ContentType::EmailAddress, "me@x@y..com é", "me@xy.com"},
      {InputField::ContentType::Pin, "12ab34", "1234"},
  };
  for (auto& c : cases) {
    field->SetText("");
    field->SetContentType(c.type);
    Tap({0, 300});
    Type(c.typed);
    EXPECT_EQ(field->text(), c.kept) << c.typed;
    // Ends the edit so that the next case takes focus afresh under its own content type.
    Tap({0, -300});
  }
  // Passwords and pins show stars.
  field->SetContentType(InputField::ContentType::Password);
  field->SetText("secret");
  // Six letters show as six stars in the text component.
  EXPECT_EQ(text->text(), "******");
}

TEST_F(InputFieldTest, LineTypesDecideWhatEnterDoes) {
  Tap({0, 300});
  Paste("one\ntwo");
  EXPECT_EQ(field->text(), "onetwo");  // a single line joins pasted lines
  Press(Key::Enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"onetwo"});

  field->SetLineType(InputField::LineType::MultiLineNewline);
  // Clears "onetwo", which ending the edit left in the field.
  field->SetText("");
  Tap({0, 300});
  Paste("a\nb");
  Press(Key::Enter);
  EXPECT_TRUE(field->isFocused());
  // Enter adds its newline at the caret, which stands after the pasted text, and the field keeps
  // focus.
  EXPECT_EQ(field->text(), "a\nb\n");
}

TEST_F(InputFieldTest, CharacterLimitCutsTypingAndPaste) {
  field->SetCharacterLimit(4);
  Tap({0, 300});
  // The paste is cut to its first four characters, not refused as a whole.
  Paste("123456");
  EXPECT_EQ(field->text(), "1234");
  Type("x");
  EXPECT_EQ(field->text(), "1234");
}

TEST_F(InputFieldTest, CaretBlinksWhileFocusedAndFollowsTheText) {
  Tap({0, 300});
  ASSERT_NE(field->caretNode(), nullptr);
  EXPECT_TRUE(field->caretNode()->activeSelf());
  float x0 = field->caretNode()->rectTransform().anchoredPosition().x;
  Type("WWW");
  float x1 = field->caretNode()->rectTransform().anchoredPosition().x;
  // Three wide letters at size 40 must move the caret by more than 30 units.
  EXPECT_GT(x1, x0 + 30);
  // Blinking: hidden for part of every cycle.
  bool hidden = false;
  // Looks after each frame, for up to a second at 60 frames a second, and stops at the first
  // hidden one. A single look could hit the visible part of the blink.
  for (int i = 0; i < 60 && !hidden; ++i) {
    Frame();
    hidden = !field->caretNode()->activeSelf();
  }
  EXPECT_TRUE(hidden);
  Tap({0, -300});
  EXPECT_FALSE(field->caretNode()->activeSelf());
  // Tapping the start of the text puts the caret there.
  Tap({-290, 300});
  // The field's left edge is at -300 and the text is left-aligned, so a tap at -290 falls at the
  // start of "WWW".
  EXPECT_EQ(field->caretPosition(), 0);
}

}  // namespace
