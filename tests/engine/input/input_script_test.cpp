// Input scripts and recordings, played through the real input path: the events reach the
// event system in the frame the script says. The screen is 375 x 812 pixels, one pixel per
// three canvas units.
#include "engine/ui/input_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/moments.h"
#include "engine/ui/event_system.h"
#include "tests/engine/render/scene_fixture.h"

using namespace engine;

namespace {

using Strings = std::vector<std::string>;

// Each click becomes one entry such as "3 Centre click 187,406": absolute frame number, tag, then
// the position cut to whole pixels, so 187.5 shows as 187. Drag deltas are summed instead of
// logged.
struct Logger : Component, PointerClickHandler, DragHandler {
  Logger(Strings* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void OnPointerClick(PointerEventData& d) override {
    log->push_back(std::to_string(FrameLoop::Current().frameCount()) + " " + tag + " click " +
                   std::to_string(static_cast<int>(d.position.x)) + "," + std::to_string(static_cast<int>(d.position.y)));
  }
  void OnDrag(PointerEventData& d) override { dragged = dragged + d.delta; }
  Strings* log;
  std::string tag;
  Vec2 dragged;
};

TEST(InputScriptTest, ReadsEveryActionAndSaysWhichLineIsWrong) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::Parse("# woodspin input 1\n"
                                 "size 375 812\n"
                                 "12 down 1 562.5 1800\n"
                                 "  12 move 1 570 1790  \n"
                                 "13 up 1 570 1790\n"
                                 "GameScene+30 tap 562 1800\n"
                                 "WinWindow#2+5 tap GameScene/Canvas/Win Window/Get Button\n"
                                 "40 drag 100 200 100 800 3\n"
                                 "50 wheel 560 1200 -3\n"
                                 "51 key Enter\n"
                                 "52 back\n"
                                 "53 text \"h\\u00e9 \\\"x\\\"\"\n"
                                 "54 paste \"a b\"\n",
                                 s, error))
      << error;
  EXPECT_EQ(s.width, 375);
  EXPECT_EQ(s.height, 812);
  // Eleven action lines give 15 entries, because the drag alone becomes five: a press, three moves
  // and a release. The comment and the size line add none.
  ASSERT_EQ(s.lines.size(), 15u);
  using A = InputScriptLine::Action;
  EXPECT_EQ(s.lines[0].action, A::Down);
  EXPECT_EQ(s.lines[0].pointerId, 1);
  EXPECT_EQ(s.lines[0].position, (Vec2{562.5f, 1800}));
  EXPECT_EQ(s.lines[0].when.offset, 12);
  EXPECT_EQ(s.lines[3].when.name, "GameScene");
  EXPECT_EQ(s.lines[3].when.offset, 30);
  EXPECT_EQ(s.lines[4].path, "GameScene/Canvas/Win Window/Get Button");
  EXPECT_EQ(s.lines[4].when.occurrence, 2);
  // A drag is a press, a move a frame and a release.
  EXPECT_EQ(s.lines[5].action, A::Down);
  EXPECT_EQ(s.lines[6].action, A::Move);
  EXPECT_EQ(s.lines[6].when.offset, 41);
  // Three moves from y 200 to y 800 are 200 apart, so the first is at 400. They fall on frames 41,
  // 42 and 43, and the release shares frame 43 with the last.
  EXPECT_EQ(s.lines[6].position, (Vec2{100, 400}));
  EXPECT_EQ(s.lines[9].action, A::Up);
  EXPECT_EQ(s.lines[9].when.offset, 43);
  EXPECT_EQ(s.lines[10].wheel, -3);
  EXPECT_EQ(s.lines[11].key, Key::Enter);
  // "back" has no action of its own; it reads as the Escape key.
  EXPECT_EQ(s.lines[12].key, Key::Escape);
  // The script holds JSON escapes, which come out as UTF-8: the accented letter becomes two bytes.
  EXPECT_EQ(s.lines[13].text, "h\xc3\xa9 \"x\"");
  EXPECT_EQ(s.lines[14].action, A::Paste);

  // Pairs a faulty script with a piece of the message it must cause. Blank lines count towards the
  // line number, so the third line is reported as 3.
  const std::vector<std::pair<const char*, const char*>> bad = {
      {"0 tap 1 2", "line 1"},
      {"\n\nabc tap", "line 3"},
      {"5 poke 1 2", "unknown action"},
      {"5 down 1 2", "POINTER X Y"},
      {"5 down 99 1 2", "POINTER X Y"},
      {"5 tap", "X Y or a node path"},
      {"5 key Space", "one of"},
      {"5 text hello", "JSON string"},
      {"5 drag 1 2 3 4 0", "FRAMES"},
      {"size 0 5", "WIDTH HEIGHT"},
      {"Scene+x tap 1 2", "whole number"},
      {"Scene#0 tap 1 2", "counts from 1"},
      {"5 wheel 1 2 nan", "STEPS"},
  };
  for (auto& [text, why] : bad) {
    InputScript out;
    std::string e;
    EXPECT_FALSE(InputScript::Parse(text, out, e)) << text;
    EXPECT_NE(e.find(why), std::string::npos) << text << " -> " << e;
  }
}

TEST(InputScriptTest, WhatTheRecorderWritesReadsBackExactly) {
  // Files hold canvas units, so a position is scaled on writing and scaled back on reading. An odd
  // width like 1039 gives a scale that is not a round number, which would bring rounding losses to
  // light.
  const Vec2 screen{1039, 2250};
  std::vector<InputEvent> events = {
      {InputEvent::Kind::PointerDown, 0, {517.3312f, 1801.77f}},
      {InputEvent::Kind::PointerMove, 2, {0.1f, 2249.9f}},
      {InputEvent::Kind::PointerUp, 0, {1038.99f, 3}},
  };
  InputEvent wheel{InputEvent::Kind::Wheel, 0, {10, 20}};
  wheel.wheel = -1.5f;
  events.push_back(wheel);
  InputEvent text{InputEvent::Kind::Text};
  // An event takes one line in the file, so the line break inside the text has to be written
  // escaped.
  text.text = "line\nbreak \"quoted\"";
  events.push_back(text);
  InputEvent back{InputEvent::Kind::KeyDown};
  back.key = Key::Escape;
  events.push_back(back);
  std::string file;
  for (auto& e : events) file += InputScript::Format(7, e, screen) + "\n";
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::Parse(file, s, error)) << error << "\n" << file;
  ASSERT_EQ(s.lines.size(), events.size());
  const float k = screen.x / InputScript::kCanvasWidth;
  // Only the first four events carry a position. The comparison is exact, so the written numbers
  // need enough digits to give back the same floats.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.lines[i].when.offset, 7);
    EXPECT_EQ(s.lines[i].position.x * k, events[i].position.x) << i;
    EXPECT_EQ(s.lines[i].position.y * k, events[i].position.y) << i;
  }
  EXPECT_EQ(s.lines[1].pointerId, 2);
  EXPECT_EQ(s.lines[3].wheel, -1.5f);
  EXPECT_EQ(s.lines[4].text, text.text);
  EXPECT_EQ(s.lines[5].key, Key::Escape);
}

// Sets up two buttons that log their clicks, with the current frame as the start of the run, so
// that frame numbers in a script count from there.
class InputPlayerTest : public enginetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Screen::SetSize({375, 812});
    auto es = Node::Create("Event System");
    es->AddComponent<EventSystem>();
    // Centre: pixels 137.5..237.5 x 356..456; Upper: 900 canvas units (300 pixels) higher.
    centre = Button("Centre", {0, 0});
    upper = Button("Upper", {0, 900});
    Moments::Get().SetRunStart(loop().frameCount());
  }
  void TearDown() override {
    // Player and recorder go before the engine they work on. The back handler is cleared as well,
    // because a test's handler refers to that test's local variables.
    InputPlayer::Uninstall();
    InputRecorder::Uninstall();
    Input::SetBackButtonHandler(nullptr);
    Engine::Reset();  // components write to `log`
    SceneTest::TearDown();
  }
  Logger* Button(const std::string& name, Vec2 position) {
    auto* g = Panel(canvasNode, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {300, 300}, {1, 1, 1, 1});
    return g->node().AddComponent<Logger>(&log, name);
  }
  // A failed ASSERT leaves only this helper, not the calling test, and then no player is
  // installed.
  void Play(const std::string& text) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(text, s, error)) << error;
    InputPlayer::Install(std::move(s));
  }
  Strings log;
  Logger* centre = nullptr;
  Logger* upper = nullptr;
};

TEST_F(InputPlayerTest, LinesPlayInOrderAtTheirFramesAndMoments) {
  int back = 0;
  Input::SetBackButtonHandler([&] { ++back; });
  // A node path may begin with the scene's name, so the name is read from the active scene instead
  // of being written out.
  const std::string scene = Engine::Get().scenes().activeScene()->name();
  // Three canvas units make a pixel: 562.5 and 1218 become 187.5 and 406, the middle of Centre.
  Play("3 tap 562.5 1218\n"         // the centre of the screen
       "Later+2 tap Upper\n"         // a node by name, two frames after the moment
       "1 tap " + scene + "/Canvas/Centre\n"  // due long ago: plays right after the line above
       "8 back\n");
  loop().RunHeadlessFrames(5);
  EXPECT_EQ(log, (Strings{"3 Centre click 187,406"}));
  Moments::Get().Mark("Later");  // at frame 5
  loop().RunHeadlessFrames(5);
  // The moment is marked at frame 5, so "+2" means frame 7. The line due at frame 1 comes after it
  // in the script and had to wait, so both clicks share frame 7. Upper sits 300 pixels above
  // Centre: 406 - 300 = 106.
  EXPECT_EQ(log, (Strings{"3 Centre click 187,406", "7 Upper click 187,106", "7 Centre click 187,406"}));
  EXPECT_EQ(back, 1);
  EXPECT_TRUE(InputPlayer::Current()->finished());
}

TEST_F(InputPlayerTest, AMissingNodeIsLoggedAndTheScriptGoesOn) {
  LogCapture logs;
  Play("2 tap No Such Button\n3 tap Centre\n");
  upper->node().SetActive(false);
  loop().RunHeadlessFrames(4);
  // The message names the line in the script, and the next line still plays at its own frame.
  EXPECT_TRUE(logs.Contains("Input line 1: no node \"No Such Button\""));
  EXPECT_EQ(log, (Strings{"3 Centre click 187,406"}));
}

TEST_F(InputPlayerTest, ARecordingPlaysBackTheSameClicksAndDrags) {
  const auto file = dataDir / "recorded.txt";
  std::filesystem::create_directories(dataDir);
  std::string error;
  // Log entries carry absolute frame numbers, so the start is kept to make the two runs comparable
  // later.
  const int64_t recordStart = loop().frameCount();
  ASSERT_TRUE(InputRecorder::Install(file, error)) << error;
  // What a window would send: a click on Centre, then a drag across Upper.
  Input::PointerDown({180, 400});
  loop().RunHeadlessFrames(1);
  Input::PointerUp({181, 401});
  loop().RunHeadlessFrames(2);
  Input::PointerDown({150, 120});
  loop().RunHeadlessFrames(1);
  for (int i = 1; i <= 4; ++i) {
    // One move a frame, ending at 150 + 29 = 179 and 120 - 14 = 106, exactly where the release
    // follows. The whole path stays inside Upper.
    Input::PointerMove({150 + i * 7.25f, 120 - i * 3.5f});
    loop().RunHeadlessFrames(1);
  }
  Input::PointerUp({179, 106});
  loop().RunHeadlessFrames(2);
  // Taken out before the file is read and played, so that nothing from the replay is recorded into
  // it.
  InputRecorder::Uninstall();
  const Strings recorded = log;
  const Vec2 dragged = upper->dragged;
  // Without these two checks, a run that logged nothing would match an equally empty replay.
  ASSERT_FALSE(recorded.empty());
  ASSERT_NE(dragged, (Vec2{0, 0}));

  // The same scene, fresh, fed only by the file.
  log.clear();
  upper->dragged = {};
  InputScript s;
  ASSERT_TRUE(InputScript::Load(file, s, error)) << error;
  EXPECT_EQ(s.width, 375);
  // Frame numbers in the file count from the start of the run that plays it.
  const int64_t replayStart = loop().frameCount();
  Moments::Get().SetRunStart(replayStart);
  InputPlayer::Install(std::move(s));
  Input::PointerDown({5, 5});  // the window's own input is not part of a replay
  // The recording covered 10 frames; two more leave room for the last events to arrive.
  loop().RunHeadlessFrames(12);
  // The same clicks at the same positions, the same frames after the start.
  auto relative = [](const Strings& l, int64_t from) {
    Strings out;
    // Subtracts the start from the leading frame number and keeps the rest from the first space
    // on: "14 Centre click" with a start of 12 becomes "2 Centre click".
    for (auto& s : l) out.push_back(std::to_string(std::stoll(s) - from) + s.substr(s.find(' ')));
    return out;
  };
  EXPECT_EQ(relative(log, replayStart), relative(recorded, recordStart));
  // Compared exactly, so the trip from pixels to canvas units in the file and back must not change
  // the sum of the moves.
  EXPECT_EQ(upper->dragged, dragged);
}

}  // namespace
