/*
 * Covers text from font lookup to the finished mesh: measuring strings, parsing rich text into
 * styled runs, breaking runs into lines, and the Text component's preferred sizes, best fit,
 * cached texture and quad. Expected widths and line heights are measured from the font while the
 * test runs, so the checks state relations between sizes, not fixed pixel counts. Component tests
 * share one label node through the fixture, and no frame is run here: a getter, BuildMesh or an
 * explicit layout pass does the work.
 */
#include "engine/ui/text.h"

#include "engine/core/node.h"
#include "engine/media/font.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_layout.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

class TextTest : public enginetest::EngineTest {
 protected:
  // Keeps the node in the fixture because the returned pointer does not own the label. A second
  // call replaces the node, so don't go on using a Text from an earlier one.
  Text* MakeLabel(const std::string& s, int size, Vec2 rect) {
    node = Node::Create("Label");
    node->rectTransform().SetSizeDelta(rect);
    auto* t = node->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetText(s);
    return t;
  }
  // Width of the string on a single line, in the face that labels use when SetFont is not called.
  // Font::Get returns null for an unknown face, so the name here has to exist.
  static float Width(const std::string& s, int size, int bits = 0) {
    return static_cast<float>(Font::Get("Arial.ttf", size, bits)->Measure(s));
  }
  NodePtr node;
};

TEST_F(TextTest, BuiltInFontIsFoundInTheBuiltAssets) {
  auto f = Font::Get("Arial.ttf", 36);
  ASSERT_NE(f, nullptr);
  EXPECT_GT(f->Measure("2000"), 40);
  EXPECT_GT(f->lineSkip(), 36);
  // Bold is its own face and wider than regular.
  EXPECT_GT(Font::Get("Arial.ttf", 36, kFontBold)->Measure("2000"), f->Measure("2000") - 1);
  // Two sizes of the same missing face must log once between them, so the message is remembered by
  // face name and not by name and size.
  LogCapture log;
  EXPECT_EQ(Font::Get("NoSuchFace.ttf", 20), nullptr);
  EXPECT_EQ(Font::Get("NoSuchFace.ttf", 21), nullptr);
  EXPECT_EQ(log.Count("Font not found NoSuchFace.ttf"), 1);
}

TEST_F(TextTest, PreferredWidthIsOneLineAndHeightWrapsAtCurrentWidth) {
  // The rectangle is lower than one line on purpose: preferred sizes must not depend on its
  // height.
  Text* t = MakeLabel("one two three four", 30, {1000, 10});
  const float oneLine = Width("one two three four", 30);
  const float lineSkip = static_cast<float>(Font::Get("Arial.ttf", 30)->lineSkip());
  EXPECT_FLOAT_EQ(t->preferredWidth(), oneLine);
  EXPECT_FLOAT_EQ(t->preferredHeight(), lineSkip);
  // Narrow enough for "one two" but not "one two three".
  node->rectTransform().SetSizeDelta({Width("one two", 30) + 1, 10});
  EXPECT_FLOAT_EQ(t->preferredWidth(), oneLine);
  // "three four" is wider than the rectangle too, so the last two words cannot share a line.
  EXPECT_FLOAT_EQ(t->preferredHeight(), 3 * lineSkip);  // "one two" / "three" / "four"
  // With overflow on, the narrow rectangle no longer wraps, and the height is one line again.
  t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_FLOAT_EQ(t->preferredHeight(), lineSkip);
  // Empty text has no height at all, not the height of one blank line.
  t->SetText("");
  EXPECT_FLOAT_EQ(t->preferredWidth(), 0);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 0);
}

TEST_F(TextTest, LineBreakingTable) {
  struct Case {
    std::string text;
    float widthOf;  // wrap width = width of this many "x"
    std::vector<std::string> lines;
  };
  // Widths are counted in "x" so the table holds for any metrics of the face. A width of 5 takes
  // "xx xx", which is four letters and a space, but not the third word.
  const float x = Width("x", 20);
  const Case cases[] = {
      {"aa bb", 100, {"aa bb"}},
      {"aa\nbb", 100, {"aa", "bb"}},
      {"xx xx xx", 5, {"xx xx", "xx"}},
      {"xxxxxxx", 3, {"xxx", "xxx", "x"}},  // a word longer than the line is split
      {"a\n\nb", 100, {"a", "", "b"}},
  };
  // A long word of two-byte letters breaks between letters, never inside one.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The letter takes two bytes in UTF-8. Its width is converted to "x" units because the loop
  // multiplies by x again: 2 * e / x gives room for two letters, so five letters break as 2, 2 and
  // 1.
  const float e = Width("\xc3\xa9", 20);
  all.push_back({"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 2 * e / x,
                 {"\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9", "\xc3\xa9"}});
  for (const auto& c : all) {
    TextRunStyle base{20, 0};
    // The extra half unit keeps a line that fits exactly from breaking through float rounding.
    auto layout = LayoutTextRuns(ParseRichText(c.text, true, base), base, "Arial.ttf", c.widthOf * x + 0.5f, 1);
    std::vector<std::string> got;
    // Pieces are joined so that only the line breaks are compared, not how a line is cut up. The
    // space at a wrap belongs to neither line, as "xx xx" and "xx" show.
    for (auto& l : layout.lines) {
      std::string s;
      for (auto& p : l.pieces) s += p.text;
      got.push_back(s);
    }
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST_F(TextTest, RichTextTagsAndLiteralFallbacks) {
  TextRunStyle base{20, 0};
  // Styles nest: c keeps the bold of the outer tag and adds a colour, and once both tags are
  // closed d has only its size changed.
  auto runs = ParseRichText("a<b>b<color=#ff000080>c</color></b><size=40>d</size>", true, base);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_EQ(runs[1].style.styleBits, kFontBold);
  EXPECT_TRUE(runs[2].style.hasColor);
  // Hex 80 is 128, so the alpha is 128 / 255, about 0.502.
  EXPECT_NEAR(runs[2].style.color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(runs[2].style.styleBits, kFontBold);
  EXPECT_EQ(runs[3].style.size, 40);
  EXPECT_EQ(runs[3].style.styleBits, 0);

  const struct {
    std::string in, out;
  } literal[] = {
      {"1 < 2 > 0", "1 < 2 > 0"}, {"<u>x</u>", "<u>x</u>"}, {"x</b>", "x</b>"}, {"<size=abc>x", "<size=abc>x"},
  };
  // Joined again because text that falls back to literal may come out as more than one run; no
  // character may be lost.
  for (auto& l : literal) {
    std::string joined;
    for (auto& r : ParseRichText(l.in, true, base)) joined += r.text;
    EXPECT_EQ(joined, l.out);
  }
  auto off = ParseRichText("<b>x</b>", false, base);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].text, "<b>x</b>");
}

TEST_F(TextTest, MissingFontMeasuresNothingAndDrawsNothing) {
  Text* t = MakeLabel("Hello", 20, {200, 50});
  t->SetFont("Missing.ttf");
  EXPECT_EQ(t->preferredWidth(), 0);
  EXPECT_EQ(t->mainTexture(), nullptr);
  UIMesh m;
  t->BuildMesh(m);
  EXPECT_TRUE(m.vertices.empty());
}

TEST_F(TextTest, BestFitChoosesLargestSizeThatFits) {
  Text* t = MakeLabel("Please update to the latest version", 14, {300, 120});
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(10);
  t->SetResizeTextMaxSize(60);
  // Strictly between the limits, so the size comes from the search and not from clamping, and
  // chosen + 1 is still an allowed size when it is tested below.
  int chosen = t->resolvedFontSize();
  ASSERT_GT(chosen, 10);
  ASSERT_LT(chosen, 60);
  auto fits = [&](int size) {
    TextRunStyle base{size, 0};
    auto l = LayoutTextRuns(ParseRichText(t->text(), true, base), base, "Arial.ttf", 300, 1);
    return l.height <= 120 && l.width <= 300;
  };
  EXPECT_TRUE(fits(chosen));
  EXPECT_FALSE(fits(chosen + 1));
  // A rectangle too small for anything takes the minimum.
  node->rectTransform().SetSizeDelta({5, 5});
  EXPECT_EQ(t->resolvedFontSize(), 10);
  // Best fit must not overwrite the label's own size, which is still the 14 it was made with.
  t->SetResizeTextForBestFit(false);
  EXPECT_EQ(t->resolvedFontSize(), 14);
}

TEST_F(TextTest, VerticalTruncationDropsLinesThatDoNotFit) {
  const float lineSkip = static_cast<float>(Font::Get("Arial.ttf", 20)->lineSkip());
  // Room for two lines and one unit more. With a line skip of 23 that would be 47, while three
  // lines need 69.
  Text* t = MakeLabel("a\nb\nc", 20, {200, lineSkip * 2 + 1});
  t->SetPixelScale(1);
  TexturePtr two = t->mainTexture();
  ASSERT_NE(two, nullptr);
  t->SetVerticalOverflow(VerticalWrapMode::Overflow);
  TexturePtr three = t->mainTexture();
  ASSERT_NE(three, nullptr);
  // Half a line is enough to prove a third one was drawn without expecting the texture to grow by
  // exactly one line skip.
  EXPECT_GT(three->height(), two->height() + lineSkip / 2);
}

TEST_F(TextTest, LabelIsRasterisedOnceUntilSomethingChanges) {
  Text* t = MakeLabel("Woodspin", 40, {400, 100});
  t->SetColor({1, 0, 0, 1});
  TexturePtr a = t->mainTexture();
  ASSERT_NE(a, nullptr);
  // The same pointer means the cached texture was reused.
  EXPECT_EQ(t->mainTexture(), a);
  // Alpha fades go on the vertices, without drawing the label again.
  t->SetColor({1, 0, 0, 0.5f});
  EXPECT_EQ(t->mainTexture(), a);
  UIMesh mesh;
  t->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(mesh.vertices[0].color.a, 0.5f);
  // Red glyph pixels with coverage.
  int red = 0;
  // Four bytes a pixel. Only pixels with alpha above 200 are counted, which leaves out the thin
  // edges of the glyphs.
  for (size_t i = 0; i < a->rgba().size(); i += 4)
    if (a->rgba()[i + 3] > 200) red += a->rgba()[i] == 255 && a->rgba()[i + 1] == 0;
  EXPECT_GT(red, 50);

  t->SetColor({0, 0, 1, 1});
  TexturePtr b = t->mainTexture();
  // A change of red, green or blue does need a new texture, unlike alpha. Holding `a` keeps its
  // address from being reused, so the comparison means something.
  EXPECT_NE(b, a);
  // Twice the pixel scale: about twice the pixels each way, same place in canvas units.
  t->SetPixelScale(2);
  TexturePtr c = t->mainTexture();
  EXPECT_NEAR(c->width(), 2 * b->width(), 6);
  UIMesh m2;
  t->BuildMesh(m2);
  EXPECT_NEAR(m2.vertices[0].position.x, mesh.vertices[0].position.x, 1.5);
}

TEST_F(TextTest, AlignmentPlacesTextInsideTheRectangle) {
  Text* t = MakeLabel("Hi", 40, {400, 200});
  struct Case {
    TextAnchor a;
    bool left, top;  // text hugs the left / top edge
  };
  for (auto c : {Case{TextAnchor::UpperLeft, true, true}, Case{TextAnchor::LowerRight, false, false}}) {
    t->SetAlignment(c.a);
    UIMesh m;
    t->BuildMesh(m);
    ASSERT_EQ(m.vertices.size(), 4u);
    float minX = m.vertices[0].position.x, maxY = m.vertices[0].position.y;
    for (auto& v : m.vertices) {
      minX = std::min(minX, v.position.x);
      maxY = std::max(maxY, v.position.y);
    }
    // Positions run from the centre, y up, so the rectangle spans -200 to 200 and -100 to 100.
    // Text at the upper left starts near -200 and reaches up near 100; at the lower right it
    // passes neither threshold.
    EXPECT_EQ(minX < -150, c.left);
    EXPECT_EQ(maxY > 50, c.top);
  }
}

TEST_F(TextTest, SizeFitterFollowsText) {
  Text* t = MakeLabel("2000", 36, {0, 80});
  auto* f = node->AddComponent<ContentSizeFitter>();
  f->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  // The width starts at 0 and changes only when a layout pass runs, so the pass is repeated after
  // the text changes. The unfitted height stays 80.
  LayoutSystem::RunPass();
  EXPECT_FLOAT_EQ(node->rectTransform().rect().width, Width("2000", 36));
  EXPECT_FLOAT_EQ(node->rectTransform().rect().height, 80);
  t->SetText("20000");
  LayoutSystem::RunPass();
  EXPECT_FLOAT_EQ(node->rectTransform().rect().width, Width("20000", 36));
}

}  // namespace
