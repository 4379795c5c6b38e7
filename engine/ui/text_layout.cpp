/*
 * Turns label text into measured lines in steps that callers chain. ParseRichText cuts the string
 * into runs of one style; LayoutTextRuns regroups these into words, spaces and newlines and feeds
 * a LineBuilder, which appends each finished line to the layout. TruncateLines can then drop lines
 * from the bottom. Widths come from the font opened at each run's own size and style bits.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/media/font.h"

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Six digits leave alpha at 255: "#ff8000" gives 255, 128, 0, 255, about (1, 0.5, 0, 1). Any other
// length is looked up as a name, matched exactly in lower case. On false, `out` is untouched.
bool ParseColor(const std::string& v, Color& out) {
  if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
    int b[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      int hi = HexDigit(v[i + 1]), lo = HexDigit(v[i + 2]);
      if (hi < 0 || lo < 0) return false;
      b[i / 2] = hi * 16 + lo;
    }
    out = Color(b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f);
    return true;
  }
  static const struct { const char* name; Color c; } named[] = {
      {"white", {1, 1, 1, 1}},   {"black", {0, 0, 0, 1}},  {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},  {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.647f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  for (auto& n : named)
    if (v == n.name) {
      out = n.c;
      return true;
    }
  return false;
}

// Length of the UTF-8 sequence starting with `lead` (1 for stray continuation bytes).
size_t Utf8Len(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

int FontBits(const TextRunStyle& s) { return s.styleBits; }

float MeasureRun(const std::string& font, const TextRunStyle& s, const std::string& text) {
  auto f = Font::Get(font, s.size, FontBits(s));
  return f ? static_cast<float>(f->Measure(text)) : 0.0f;
}

// A word can hold several parts: "a<b>b</b>" is one Word with two, so a change of style is no
// place to break a line. A Newline has no parts.
struct Token {
  enum Kind { Word, Space, Newline } kind;
  std::vector<TextRun> parts;
};

void AppendPart(std::vector<TextRun>& parts, const TextRunStyle& s, const std::string& text) {
  if (!parts.empty() && parts.back().style == s) parts.back().text += text;
  else parts.push_back({text, s});
}

std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
  std::vector<Token> out;
  auto push = [&](Token::Kind k, const TextRunStyle& s, const std::string& t) {
    // Words or spaces join the last token even across runs, but newlines never do: two in a row
    // stay two tokens and leave a blank line.
    if (k != Token::Newline && !out.empty() && out.back().kind == k) {
      AppendPart(out.back().parts, s, t);
      return;
    }
    Token tok{k, {}};
    if (k != Token::Newline) tok.parts.push_back({t, s});
    out.push_back(std::move(tok));
  };
  for (auto& run : runs) {
    size_t i = 0;
    while (i < run.text.size()) {
      char c = run.text[i];
      if (c == '\n') {
        push(Token::Newline, run.style, "");
        ++i;
      } else if (c == '\r') {
        ++i;
      } else if (c == ' ' || c == '\t') {
        push(Token::Space, run.style, " ");
        ++i;
      } else {
        size_t j = i;
        while (j < run.text.size() && run.text[j] != ' ' && run.text[j] != '\t' && run.text[j] != '\n' &&
               run.text[j] != '\r')
          ++j;
        push(Token::Word, run.style, run.text.substr(i, j - i));
        i = j;
      }
    }
  }
  return out;
}

class LineBuilder {
 public:
  LineBuilder(const std::string& font, const TextRunStyle& base, float spacing)
      : mFont(font), mBase(base), mSpacing(spacing) {}

  float x() const { return mLine.width; }
  bool hasWord() const { return mHasWord; }
  bool empty() const { return mLine.pieces.empty(); }

  // `width` is the part measured on its own; pieces are measured whole once the line is done.
  void Add(const TextRun& part, float width, bool isWord) {
    if (part.text.empty()) return;
    if (!mLine.pieces.empty() && mLine.pieces.back().style == part.style) {
      // The summed width only serves the wrapping test, which reads it through x() while the line
      // grows; Finish replaces it.
      TextPiece& p = mLine.pieces.back();
      p.text += part.text;
      p.width += width;
    } else {
      mLine.pieces.push_back({part.text, part.style, mLine.width, width});
    }
    mLine.width += width;
    if (isWord) mHasWord = true;
  }
  void Add(const TextRun& part, bool isWord) { Add(part, MeasureRun(mFont, part.style, part.text), isWord); }

  void Finish(TextLayout& out) {
    // One piece per style on a line, measured whole, so kerning inside it is exact.
    float x = 0;
    for (auto& p : mLine.pieces) {
      p.x = x;
      p.width = MeasureRun(mFont, p.style, p.text);
      x += p.width;
    }
    mLine.width = x;
    // An empty line falls back to the base size. Otherwise the largest piece decides, so a line
    // wholly in <size=10> takes the metrics of 10 even when the base is 14.
    int size = mLine.pieces.empty() ? mBase.size : 0;
    for (auto& p : mLine.pieces) size = std::max(size, p.style.size);
    auto f = Font::Get(mFont, size, mBase.styleBits);
    mLine.fontSize = size;
    mLine.ascent = f ? static_cast<float>(f->ascent()) : 0;
    mLine.height = f ? static_cast<float>(f->lineSkip()) * mSpacing : 0;
    mLine.top = out.height;
    out.height += mLine.height;
    out.width = std::max(out.width, mLine.width);
    out.lines.push_back(std::move(mLine));
    mLine = TextLine{};
    mHasWord = false;
  }

 private:
  const std::string& mFont;
  TextRunStyle mBase;
  float mSpacing;
  TextLine mLine;
  bool mHasWord = false;
};

float PartsWidth(const std::string& font, const std::vector<TextRun>& parts) {
  float w = 0;
  for (auto& p : parts) w += MeasureRun(font, p.style, p.text);
  return w;
}

}  // namespace

// Gathers characters in `pending` under the current style; an accepted tag flushes them before the
// style changes, or they would take the new one. `stack` holds the style in force before each open
// tag, ready to be restored.
std::vector<TextRun> ParseRichText(const std::string& text, bool rich, const TextRunStyle& base) {
  std::vector<TextRun> runs;
  if (!rich) {
    if (!text.empty()) runs.push_back({text, base});
    return runs;
  }
  enum TagKind { Bold, Italic, ColorTag, SizeTag };
  struct Open {
    TagKind kind;
    TextRunStyle before;
  };
  std::vector<Open> stack;
  TextRunStyle cur = base;
  std::string pending;
  auto flush = [&] {
    if (!pending.empty()) AppendPart(runs, cur, pending);
    pending.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      // Text that only looks like a tag loses nothing: in "1 < 2 <b>x" the first '<' pairs with
      // the '>' of <b>, the name " 2 <b" is unknown, only the '<' is copied, and the scan still
      // meets <b> afterwards.
      size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        std::string name = closing ? tag.substr(1) : tag;
        std::string value;
        if (size_t eq = name.find('='); eq != std::string::npos) {
          value = name.substr(eq + 1);
          name = name.substr(0, eq);
          if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        }
        bool handled = false;
        TagKind kind{};
        if (name == "b") kind = Bold, handled = true;
        else if (name == "i") kind = Italic, handled = true;
        else if (name == "color") kind = ColorTag, handled = true;
        else if (name == "size") kind = SizeTag, handled = true;
        if (handled && closing) {
          // Closes the innermost open tag of that kind; a stray closing tag is literal.
          handled = false;
          for (size_t k = stack.size(); k-- > 0;)
            if (stack[k].kind == kind) {
              // Tags opened inside the closed one end with it: after "<b>x<i>y</b>" the style is
              // the one before <b>, and a later </i> is literal.
              flush();
              cur = stack[k].before;
              stack.resize(k);
              handled = true;
              break;
            }
        } else if (handled) {
          TextRunStyle next = cur;
          if (kind == Bold) handled = value.empty(), next.styleBits |= kFontBold;
          else if (kind == Italic) handled = value.empty(), next.styleBits |= kFontItalic;
          else if (kind == ColorTag) {
            Color c;
            handled = ParseColor(value, c);
            next.hasColor = true;
            next.color = c;
          } else {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            // The whole value must be a number from 1 to 1000: "12px" stops at 'p', so that tag
            // stays in the text.
            handled = !value.empty() && end && *end == '\0' && n > 0 && n <= 1000;
            next.size = static_cast<int>(n);
          }
          if (handled) {
            flush();
            stack.push_back({kind, cur});
            cur = next;
          }
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    pending += text[i];
    ++i;
  }
  flush();
  return runs;
}

// Fills lines greedily, token by token. No runs give no lines, but otherwise the last line is
// always finished, even when empty: "a\n" makes two.
TextLayout LayoutTextRuns(const std::vector<TextRun>& runs, const TextRunStyle& base, const std::string& font,
                          float wrapWidth, float lineSpacing) {
  TextLayout out;
  if (runs.empty()) return out;
  const bool wrap = wrapWidth >= 0;
  // The slack keeps rounding in the summed widths from wrapping a line that just fits.
  const float limit = wrapWidth + 0.01f;
  LineBuilder line(font, base, lineSpacing);
  bool wrapped = false;  // the current line began at a wrap (its leading spaces are dropped)
  std::vector<TextRun> spaces;
  for (auto& tok : Tokenize(runs)) {
    if (tok.kind == Token::Newline) {
      spaces.clear();
      line.Finish(out);
      wrapped = false;
      continue;
    }
    if (tok.kind == Token::Space) {
      // Spaces wait here until a word follows, so those at the end of a line never count in its
      // width.
      for (auto& p : tok.parts) spaces.push_back(p);
      continue;
    }
    float w = PartsWidth(font, tok.parts);
    float sw = (wrapped && !line.hasWord()) ? 0 : PartsWidth(font, spaces);
    // A break needs a word already on the line, so wrapping leaves no blank line behind. With a
    // wrap width of 100, x at 60, a space of 5 and a word of 40 come to 105: the word starts the
    // next line and the space is dropped.
    if (wrap && line.hasWord() && line.x() + sw + w > limit) {
      line.Finish(out);
      wrapped = true;
      spaces.clear();
      sw = 0;
    }
    if (!(wrapped && !line.hasWord()))
      for (auto& s : spaces) line.Add(s, false);
    spaces.clear();
    // Also taken by a first word that would fit alone but not after its leading spaces, since the
    // test above breaks only after a word.
    if (wrap && line.x() + w > limit) {
      // A word longer than the line: break it between characters.
      for (auto& part : tok.parts) {
        size_t i = 0;
        while (i < part.text.size()) {
          size_t n = Utf8Len(static_cast<unsigned char>(part.text[i]));
          std::string ch = part.text.substr(i, n);
          float cw = MeasureRun(font, part.style, ch);
          // A line without a word takes the character even if it is too wide, so every pass places
          // one and the loop ends at any width.
          if (line.hasWord() && line.x() + cw > limit) {
            line.Finish(out);
            wrapped = true;
          }
          line.Add({ch, part.style}, true);
          i += n;
        }
      }
      continue;
    }
    for (auto& p : tok.parts) line.Add(p, true);
  }
  line.Finish(out);
  return out;
}

// Stops at the first line whose bottom passes the limit, then recomputes both totals from what is
// left. Three lines of 20 in a height of 45 keep two, for a height of 40; if the first does not
// fit, none remain.
void TruncateLines(TextLayout& layout, float maxHeight) {
  size_t keep = 0;
  while (keep < layout.lines.size() && layout.lines[keep].top + layout.lines[keep].height <= maxHeight + 0.01f) ++keep;
  if (keep == layout.lines.size()) return;
  layout.lines.resize(keep);
  layout.height = 0;
  layout.width = 0;
  for (auto& l : layout.lines) {
    layout.height += l.height;
    layout.width = std::max(layout.width, l.width);
  }
}

}  // namespace engine
