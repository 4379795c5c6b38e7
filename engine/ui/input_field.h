#pragma once
// A text entry: tapping it takes the focus (typing then goes to it: the keyboard on a
// desktop, the on-screen keyboard on a phone), tapping anywhere else ends the edit. Shows
// the text through a Text graphic and, while empty, a placeholder graphic; draws a blinking
// caret while focused. Content types filter what may be typed or pasted.
#include <memory>
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

class InputField : public Selectable, public SelectHandler, public TextInputHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, EmailAddress, Password, Pin };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

  Text* textComponent() const;
  void SetTextComponent(Text* t);
  Graphic* placeholder() const;
  void SetPlaceholder(Graphic* g);

  const std::string& text() const { return mText; }
  // Sets the text (filtered by the content type, line type and limit), caret at its end.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  ContentType contentType() const { return mContentType; }
  void SetContentType(ContentType c);
  LineType lineType() const { return mLineType; }
  void SetLineType(LineType l);
  bool multiLine() const { return mLineType != LineType::SingleLine; }
  int characterLimit() const { return mLimit; }  // in characters; 0 = none
  void SetCharacterLimit(int n);
  Color caretColor = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
  float caretWidth = 3;
  float caretBlinkRate = 0.85f;  // blinks a second

  // The caret, in characters (code points) from the start.
  int caretPosition() const { return mCaret; }
  void SetCaretPosition(int p);
  bool isFocused() const { return mFocused; }
  void ActivateInputField();    // takes the focus
  void DeactivateInputField();  // ends the edit (onEndEdit)
  // The text as shown (asterisks for passwords).
  std::string displayText() const;
  // The caret node (a child of the text's node), present once the field was focused.
  Node* caretNode() const;

  UIEvent<const std::string&>& onValueChanged() { return mOnValueChanged; }
  UIEvent<const std::string&>& onEndEdit() { return mOnEndEdit; }

  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  void OnKey(Key key) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnUpdate() override;

  // Whether `c` (one code point, UTF-8) may go in at character position `pos` of `text`.
  static bool Accepts(ContentType type, const std::string& text, int pos, const std::string& c);

 private:
  void Insert(const std::string& utf8);
  void Changed(bool notify);
  void UpdateLabel();
  void UpdateCaret();
  float MeasureCanvas(const std::string& s) const;
  int CaretFromLocal(Vec2 local) const;

  std::weak_ptr<Node> mTextNode, mPlaceholderNode;
  std::string mText;
  ContentType mContentType = ContentType::Standard;
  LineType mLineType = LineType::SingleLine;
  int mLimit = 0;
  int mCaret = 0;
  bool mFocused = false;
  float mBlinkTime = 0;
  std::weak_ptr<Node> mCaretNode;
  UIEvent<const std::string&> mOnValueChanged, mOnEndEdit;
};

}  // namespace engine
