/*
 * Edits a UTF-8 string with a caret counted in code points, and mirrors both into a Text, a
 * placeholder and a caret node. Typing, erasing keys and the text setters split the string into
 * code points, work on those, join them again and end in Changed, which refreshes the label before
 * it fires the change event. Focus goes along with the event system's selection:
 * ActivateInputField selects the node, and OnSelect then does the focusing. While focused,
 * OnUpdate advances the blink and places the caret anew each frame.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/media/font.h"

namespace engine {
namespace {

// A node can be marked destroyed while something still holds it, so an unexpired reference alone
// is not enough. The raw pointer does not keep the node alive; fetch it again for each use instead
// of storing it.
Node* Live(const std::weak_ptr<Node>& w) {
  auto n = w.lock();
  return n && !n->destroyed() ? n.get() : nullptr;
}

// The code points of a UTF-8 text, each as its own byte string; broken bytes are dropped.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is
    // 14, so three. A stray continuation byte such as 0x80 matches nothing and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 2;
    if (!ok) {
      // Skips one byte only, so a valid character right after a broken sequence is still found.
      ++i;
      continue;
    }
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Joins the half-open range [from, to); a `to` past the end is cut to the size.
std::string Join(const std::vector<std::string>& cps, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to && i < cps.size(); ++i) s += cps[i];
  return s;
}

bool IsDigit(const std::string& c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }
bool IsAlnum(const std::string& c) {
  return c.size() == 1 && ((c[0] >= '0' && c[0] <= '9') || (c[0] >= 'a' && c[0] <= 'z') || (c[0] >= 'A' && c[0] <= 'Z'));
}

int FontBits(FontStyle s) {
  switch (s) {
    case FontStyle::Bold: return kFontBold;
    case FontStyle::Italic: return kFontItalic;
    case FontStyle::BoldAndItalic: return kFontBold | kFontItalic;
    default: return 0;
  }
}

float AlignX(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1;
    default: return 0;
  }
}
float AlignY(TextAnchor a) {  // 0 top, 0.5 middle, 1 bottom
  switch (a) {
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1;
    default: return 0;
  }
}

}  // namespace

bool InputField::Accepts(ContentType type, const std::string& text, int pos, const std::string& c) {
  if (c.empty()) return false;
  unsigned char first = static_cast<unsigned char>(c[0]);
  if (c.size() == 1 && first < 0x20 && c != "\n") return false;  // control characters
  auto cps = Split(text);
  switch (type) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::Pin:
      return IsDigit(c);
    case ContentType::IntegerNumber:
      // Nothing may go in front of a leading minus: in "-5" a digit is refused at position 0 and
      // accepted at 1.
      if (IsDigit(c)) return !(pos == 0 && !cps.empty() && cps[0] == "-");
      return c == "-" && pos == 0 && (cps.empty() || cps[0] != "-");
    case ContentType::DecimalNumber:
      if (IsDigit(c)) return !(pos == 0 && !cps.empty() && cps[0] == "-");
      if (c == "-") return pos == 0 && (cps.empty() || cps[0] != "-");
      if (c == ".") return std::find(cps.begin(), cps.end(), ".") == cps.end() && !(pos == 0 && !cps.empty() && cps[0] == "-");
      return false;
    case ContentType::Alphanumeric:
      return IsAlnum(c);
    case ContentType::EmailAddress: {
      if (IsAlnum(c)) return true;
      if (c == "@") return std::find(cps.begin(), cps.end(), "@") == cps.end();
      // strchr would also match the terminating zero, but a zero byte was already refused as a
      // control character.
      if (c.size() == 1 && std::strchr("!#$%&'*+-/=?^_`{|}~", c[0])) return true;
      if (c == ".") {
        // The new character lands between pos - 1 and pos, so those are its neighbours: in "a.b" a
        // second dot is refused at both 1 and 2.
        bool prevDot = pos > 0 && pos - 1 < static_cast<int>(cps.size()) && cps[pos - 1] == ".";
        bool nextDot = pos < static_cast<int>(cps.size()) && cps[pos] == ".";
        return !prevDot && !nextDot;
      }
      return false;
    }
  }
  return false;
}

// Only the node is remembered, so the component is looked up on each call and may be null at any
// time.
Text* InputField::textComponent() const {
  Node* n = Live(mTextNode);
  return n ? n->GetComponent<Text>() : nullptr;
}
void InputField::SetTextComponent(Text* t) {
  mTextNode = t ? t->node().shared() : nullptr;
  UpdateLabel();
}
Graphic* InputField::placeholder() const {
  Node* n = Live(mPlaceholderNode);
  return n ? n->GetComponent<Graphic>() : nullptr;
}
void InputField::SetPlaceholder(Graphic* g) {
  mPlaceholderNode = g ? g->node().shared() : nullptr;
  UpdateLabel();
}
Node* InputField::caretNode() const { return Live(mCaretNode); }

// Compares the filtered result, not the argument: setting "12a" on an integer field that holds
// "12" fires no event.
void InputField::SetText(const std::string& t) {
  std::string before = mText;
  SetTextWithoutNotify(t);
  if (mText != before) mOnValueChanged.Invoke(mText);
}

// Replays the text as if typed at the end, judging each character against what was kept so far:
// "1-2" in an integer field becomes "12". `count` is both the insert position and the number kept,
// so dropped characters do not use up the limit. `t` may be mText itself, because mText is written
// only after the loop.
void InputField::SetTextWithoutNotify(const std::string& t) {
  std::string filtered;
  int count = 0;
  for (auto& c : Split(t)) {
    if (mLimit > 0 && count >= mLimit) break;
    std::string ch = c;
    if (ch == "\r") continue;
    if (ch == "\n" && mLineType == LineType::SingleLine) continue;
    if (!Accepts(mContentType, filtered, count, ch)) continue;
    filtered += ch;
    ++count;
  }
  mText = filtered;
  mCaret = count;
  Changed(false);
}

void InputField::SetContentType(ContentType c) {
  mContentType = c;
  // Filters the present text again under the new rule. This may drop characters, moves the caret
  // to the end and fires no change event.
  SetTextWithoutNotify(mText);
}
void InputField::SetLineType(LineType l) {
  mLineType = l;
  if (auto* t = textComponent())
    t->SetHorizontalOverflow(multiLine() ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow);
  SetTextWithoutNotify(mText);
}
void InputField::SetCharacterLimit(int n) {
  // A negative limit becomes 0, which means none.
  mLimit = std::max(0, n);
  SetTextWithoutNotify(mText);
}

void InputField::SetCaretPosition(int p) {
  mCaret = std::clamp(p, 0, static_cast<int>(Split(mText).size()));
  // Restarting the blink shows the caret at once after a move.
  mBlinkTime = 0;
  UpdateCaret();
}

// One asterisk per code point, not per byte, so a caret index means the same in the shown text as
// in mText.
std::string InputField::displayText() const {
  if (mContentType == ContentType::Password || mContentType == ContentType::Pin)
    return std::string(Split(mText).size(), '*');
  return mText;
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (auto* es = EventSystem::Current(); es && es->selected() != &node()) {
    // OnSelect normally sets the focus within this call, hence the check after it. The code below
    // serves when there is no event system or the node was already selected.
    es->SetSelected(&node());  // calls OnSelect
    if (mFocused) return;
  }
  if (mFocused) return;
  mFocused = true;
  mCaret = static_cast<int>(Split(mText).size());
  mBlinkTime = 0;
  SetHasSelection(true);
  UpdateCaret();
}

void InputField::DeactivateInputField() {
  if (!mFocused) return;
  // Cleared before the selection is touched: a nested call through OnDeselect then returns at
  // once, and onEndEdit fires only once. The event comes last, so its handlers find the field
  // already unfocused.
  mFocused = false;
  SetHasSelection(false);
  UpdateCaret();
  if (auto* es = EventSystem::Current(); es && es->selected() == &node()) es->SetSelected(nullptr);
  mOnEndEdit.Invoke(mText);
}

void InputField::OnSelect() {
  if (!IsInteractable() || mFocused) return;
  mFocused = true;
  mCaret = static_cast<int>(Split(mText).size());
  mBlinkTime = 0;
  SetHasSelection(true);
  UpdateCaret();
}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnTextInput(const std::string& utf8) {
  if (!mFocused || !IsInteractable()) return;
  Insert(utf8);
}

// Puts in whatever passes the filters at the caret and fires one change event for the whole
// string, or none if nothing passed. With limit 5, pasting "XYZ" into "abcd" at caret 2 gives
// "abXcd" and caret 3.
void InputField::Insert(const std::string& utf8) {
  auto cps = Split(mText);
  int pos = std::clamp(mCaret, 0, static_cast<int>(cps.size()));
  bool changed = false;
  for (auto& c : Split(utf8)) {
    if (c == "\r") continue;
    if (c == "\n" && mLineType != LineType::MultiLineNewline) continue;  // pasted lines join
    if (c == "\t") continue;
    if (mLimit > 0 && static_cast<int>(cps.size()) >= mLimit) break;
    // Checked against the text including the characters just inserted, so a paste cannot bring in
    // a second "@" or decimal point.
    if (!Accepts(mContentType, Join(cps, 0, cps.size()), pos, c)) continue;
    cps.insert(cps.begin() + pos, c);
    ++pos;
    changed = true;
  }
  if (!changed) return;
  mText = Join(cps, 0, cps.size());
  mCaret = pos;
  Changed(true);
}

void InputField::OnKey(Key key) {
  if (!mFocused || !IsInteractable()) return;
  auto cps = Split(mText);
  int n = static_cast<int>(cps.size());
  mCaret = std::clamp(mCaret, 0, n);
  switch (key) {
    case Key::Backspace:
      if (mCaret > 0) {
        // The caret stands before the character of its own index. In "abc" with caret 2, Backspace
        // removes index 1 and leaves "ac" with caret 1; Delete removes index 2 and leaves "ab"
        // with caret 2.
        cps.erase(cps.begin() + mCaret - 1);
        --mCaret;
        mText = Join(cps, 0, cps.size());
        Changed(true);
      }
      break;
    case Key::Delete:
      if (mCaret < n) {
        cps.erase(cps.begin() + mCaret);
        mText = Join(cps, 0, cps.size());
        Changed(true);
      }
      break;
    // SetCaretPosition clamps, so stepping past either end needs no check here.
    case Key::Left: SetCaretPosition(mCaret - 1); break;
    case Key::Right: SetCaretPosition(mCaret + 1); break;
    case Key::Home: SetCaretPosition(0); break;
    case Key::End: SetCaretPosition(n); break;
    case Key::Enter:
      if (mLineType == LineType::MultiLineNewline) Insert("\n");
      else DeactivateInputField();
      break;
    default: break;
  }
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Focusing puts the caret at the end of the text, so it has to come before the caret is placed
  // by the pointer.
  if (!mFocused) ActivateInputField();
  // The caret goes where the finger is.
  if (Text* t = textComponent(); t && mFocused && !mText.empty())
    SetCaretPosition(CaretFromLocal(EventSystem::ScreenToLocal(t->node(), e.position)));
}

// The label is refreshed before the event, so a handler sees text and display in step. Handlers
// may set the text again from within the event.
void InputField::Changed(bool notify) {
  mBlinkTime = 0;
  UpdateLabel();
  if (notify) mOnValueChanged.Invoke(mText);
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent()) t->SetText(displayText());
  if (Graphic* p = placeholder()) p->SetEnabled(mText.empty());
  UpdateCaret();
}

// Gives 0 for an empty string, without a text component or when no font is found; callers then
// place everything at the line's start.
float InputField::MeasureCanvas(const std::string& s) const {
  Text* t = textComponent();
  if (!t || s.empty()) return 0;
  auto f = Font::Get(t->font(), t->resolvedFontSize(), FontBits(t->fontStyle()));
  return f ? static_cast<float>(f->Measure(s)) : 0;
}

// Finds the line from the height of the point, then the gap between characters nearest to it.
// Without a text component the caret stays where it is.
int InputField::CaretFromLocal(Vec2 local) const {
  Text* t = textComponent();
  if (!t) return mCaret;
  std::string shown = displayText();
  auto cps = Split(shown);
  // Only the line under the finger matters; lines are the typed line breaks.
  auto f = Font::Get(t->font(), t->resolvedFontSize(), FontBits(t->fontStyle()));
  float lineH = f ? static_cast<float>(f->lineSkip()) * t->lineSpacing() : static_cast<float>(t->fontSize());
  // Index of the first character of each line: "ab\ncd" gives 0 and 3.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < cps.size(); ++i)
    if (cps[i] == "\n") starts.push_back(i + 1);
  Rect r = t->node().rectTransform().rect();
  float blockH = lineH * starts.size();
  // Local y grows upwards. With height 100, a block of 40 and middle alignment, the first line
  // starts 30 below the upper edge.
  float top = r.y + r.height - (r.height - blockH) * AlignY(t->alignment());
  int line = std::clamp(static_cast<int>((top - local.y) / std::max(lineH, 1.0f)), 0, static_cast<int>(starts.size()) - 1);
  size_t from = starts[line];
  // Stops before the line break, so a click beyond the end of a line does not put the caret on the
  // next one.
  size_t to = line + 1 < static_cast<int>(starts.size()) ? starts[line + 1] - 1 : cps.size();
  float x0 = r.x + (r.width - MeasureCanvas(Join(cps, from, to))) * AlignX(t->alignment());
  size_t best = from;
  float bestDist = std::fabs(local.x - x0);
  // Measures the whole prefix up to each gap; on a tie the earlier gap wins.
  for (size_t i = from + 1; i <= to; ++i) {
    float d = std::fabs(local.x - (x0 + MeasureCanvas(Join(cps, from, i))));
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return static_cast<int>(best);
}

// Hides the caret when unfocused, otherwise creates it if needed and places it from the measured
// text.
void InputField::UpdateCaret() {
  Text* t = textComponent();
  Node* caret = caretNode();
  if (!mFocused || !t) {
    if (caret) caret->SetActive(false);
    return;
  }
  // Made on first need, and again if the old node is gone. mCaretNode is weak, so the parent has
  // to keep the node alive; raycasts are off so that the caret does not catch clicks meant for the
  // field.
  if (!caret) {
    NodePtr n = Node::Create("Caret");
    n->SetParent(&t->node());
    auto* g = n->AddComponent<Graphic>();
    g->SetRaycastTarget(false);
    mCaretNode = n;
    caret = n.get();
  }
  auto* g = caret->GetComponent<Graphic>();
  g->SetColor(caretColor);
  auto cps = Split(displayText());
  int pos = std::clamp(mCaret, 0, static_cast<int>(cps.size()));
  size_t lineStart = 0;
  int line = 0, lines = 1;
  for (size_t i = 0; i < cps.size(); ++i)
    if (cps[i] == "\n") {
      ++lines;
      if (static_cast<int>(i) < pos) {
        ++line;
        lineStart = i + 1;
      }
    }
  size_t lineEnd = lineStart;
  while (lineEnd < cps.size() && cps[lineEnd] != "\n") ++lineEnd;
  auto f = Font::Get(t->font(), t->resolvedFontSize(), FontBits(t->fontStyle()));
  float glyphH = f ? static_cast<float>(f->height()) : static_cast<float>(t->fontSize());
  float lineH = f ? static_cast<float>(f->lineSkip()) * t->lineSpacing() : glyphH;
  Rect r = t->node().rectTransform().rect();
  float x0 = r.x + (r.width - MeasureCanvas(Join(cps, lineStart, lineEnd))) * AlignX(t->alignment());
  float x = x0 + MeasureCanvas(Join(cps, lineStart, pos));
  // The last line counts with its glyph height only: three lines with a skip of 24 and glyphs of
  // 20 make 68.
  float blockH = lineH * (lines - 1) + glyphH;
  float top = r.y + r.height - (r.height - blockH) * AlignY(t->alignment()) - lineH * line;
  auto& rt = caret->rectTransform();
  rt.SetAnchorMin({0.5f, 0.5f});
  rt.SetAnchorMax({0.5f, 0.5f});
  // With the pivot at the top centre, the caret hangs down from `top` by one glyph height.
  rt.SetPivot({0.5f, 1});
  rt.SetSizeDelta({caretWidth, glyphH});
  // Anchored at the text's centre; the text's rectangle is centred on its pivot.
  Vec2 centre = r.center();
  rt.SetAnchoredPosition({x - centre.x, top - centre.y});
  // Visible in the first half of each period: at a rate of 0.85 a period is about 1.18 seconds,
  // 0.59 of them shown. A rate of 0 or less keeps the caret steady.
  bool visible = caretBlinkRate <= 0 || std::fmod(mBlinkTime * caretBlinkRate, 1.0f) < 0.5f;
  caret->SetActive(visible);
}

void InputField::OnEnabled() {
  Selectable::OnEnabled();
  UpdateLabel();
}

void InputField::OnDisabled() {
  // Disabling ends a running edit, so onEndEdit fires here too.
  if (mFocused) DeactivateInputField();
  Selectable::OnDisabled();
}

void InputField::OnUpdate() {
  Selectable::OnUpdate();
  if (!mFocused) return;
  mBlinkTime += static_cast<float>(Engine::Get().frameLoop().deltaTime());
  // Runs even with a steady caret, so it follows changes of the text's rectangle, font or
  // alignment.
  UpdateCaret();
}

}  // namespace engine
