/*
 * Lays out the whole guide once, in the constructor: the texts go into a table, the system
 * language picks one, and that text and the multiplier picture end up in a scroll view that moves
 * only up and down. The language name is the key to two tables, the texts and the layouts, so both
 * must hold the same names. Heights are set by hand for each text, so a text and its layout have
 * to change together.
 */
#include "app/prizes/bet_guide_window.h"

#include "app/ui/default.h"

namespace app {
namespace {
// What differs because the texts run to different lengths. mulAnchorY is a share of the text's own
// height counted from its bottom, so 0.88 puts the picture's anchor 12 percent below the top;
// contentHeight is the full height of the scroll content.
struct LanguageLayout {
  float mulAnchorY;
  float contentHeight;
};
const std::map<std::string, LanguageLayout>& Layouts() {
  static const std::map<std::string, LanguageLayout> layouts = {
      {"English", {0.88f, 1290}}, {"Indonesian", {0.845f, 1483}}, {"Portuguese", {0.89f, 1469}}};
  return layouts;
}
}  // namespace

BetGuideWindow::BetGuideWindow() : MyWindowElement("Bet Guide Window", "How to play ?") {
  // The run of line breaks after each title is the room for the picture; taking some out pulls the
  // text up under it and shifts what mulAnchorY points at.
  mLangDescs = {
      {"English",
       "<b><color=#2570C5><size=60>How to Win the Prize Of</size></color>\n\n\n\n\n\n\n\n\n\n\n\n\n<size=48>"
       "<color=#C54E25>49 times coins will be increased in your betting account once you win!</color>\n\n\n"
       "<color=#2570C5>1. Pick numbers</color>\n\n<color=#7E9FC5>Players should choose one or more numbers from a "
       "pool of 1 to 49.</color>\n\n<color=#2570C5>2. Buy tickets</color>\n\n<color=#7E9FC5>Click the \"JOIN\" "
       "button and enter the amount you want to bet for each number.</color>\n\n<color=#2570C5>3. Wait for the "
       "draw</color>\n\n<color=#7E9FC5>The winning numbers will be selected automatically every day.</color>"
       "</size></b>"},
      {"Indonesian",
       "<b><color=#2570C5><size=60>Bagaimana Cara Memenangkan Hadiah</size></color>\n\n\n\n\n\n\n\n\n\n\n\n\n"
       "<size=48><color=#C54E25>49 kali koin akan bertambah di akun taruhan Anda setelah Anda menang!</color>\n\n\n"
       "<color=#2570C5>1. Pilih nomor</color>\n\n<color=#7E9FC5>Pemain harus memilih satu atau lebih nomor dari "
       "kumpulan 1 hingga 49.</color>\n\n<color=#2570C5>2. Beli tiket</color>\n\n<color=#7E9FC5>Klik tombol "
       "\"Gabung\" dan masukkan jumlah yang ingin Anda pertaruhkan untuk setiap nomor.</color>\n\n"
       "<color=#2570C5>3. Tunggu undian</color>\n\n<color=#7E9FC5>Nomor pemenang akan dipilih secara otomatis "
       "setiap hari.</color></size></b>"},
      {"Portuguese",
       "<b><color=#2570C5><size=60>Como ganhar o prêmio de</size></color>\n\n\n\n\n\n\n\n\n\n\n\n\n<size=48>"
       "<color=#C54E25>As moedas de 49 vezes serão aumentadas em sua conta de apostas assim que você ganhar!"
       "</color>\n\n\n<color=#2570C5>1. Escolha os números</color>\n\n<color=#7E9FC5>Os jogadores devem escolher "
       "um ou mais números de um grupo de 1 a 49.</color>\n\n<color=#2570C5>2. Compre ingressos</color>\n\n"
       "<color=#7E9FC5>Clique no botão \"Participar\" e insira o valor que deseja apostar para cada número."
       "</color>\n\n<color=#2570C5>3. Aguarde o sorteio</color>\n\n<color=#7E9FC5>Os números vencedores serão "
       "selecionados automaticamente todos os dias.</color></size></b>"}};

  const engine::Vec2 panel{1005, 1350};
  bulletin->SetSize(panel);
  scrollView = std::make_shared<ScrollViewElement>("Scroll View");
  scrollView->SetAnchor({0, 0}, {1, 1});
  scrollView->SetEdgeInsets(0, 60, 0, 180);
  scrollView->SetHorizontal(false);
  scrollView->SetVertical(true);
  scrollView->SetParent(*bulletin);

  language = engine::SystemLanguage::Name();
  // The fallback has to come before both at() lookups below, which throw on a name their table
  // does not hold.
  if (!mLangDescs.count(language)) language = "English";
  const LanguageLayout& l = Layouts().at(language);

  desc = std::make_shared<TextElement>("Desc");
  desc->SetAnchor({0.5f, 1});
  desc->SetPivot({0.5f, 1});
  desc->SetAlignment(engine::TextAnchor::UpperCenter);
  desc->SetFontSize(48);
  desc->SetColor(Default::mainTextColor);
  desc->SetText(mLangDescs.at(language));
  desc->SetFitSize({810, TextElement::kFitToText});
  desc->SetParent(*scrollView->content);

  mul = std::make_shared<ImageElement>("Mul", "Textures/bet_guide_mul");
  mul->SetAnchor({0.5f, l.mulAnchorY});
  mul->SetLocalScale({1.5f, 1.5f, 1});
  mul->SetRaycastTarget(false);
  mul->SetParent(*desc);

  // This height is not measured from the text: a longer text needs a larger contentHeight, or its
  // end cannot be scrolled to.
  scrollView->content->SetSize({810, l.contentHeight});
}

}  // namespace app
