// The window toolkit driven through the headless backend, which feeds the window input
// messages as a user's keys and mouse would: commands and their ids, mnemonics, key
// bindings, the mouse record, redraws, the drawn menu bar and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "platform/headless.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_internal.h"

namespace {

// What the handlers and hooks saw, in order.
std::vector<std::string> seen;

void Note(const std::string& what) { seen.push_back(what); }
void CommandA(int value) { Note("A " + std::to_string(value)); }
void CommandB(int value) { Note("B " + std::to_string(value)); }
void KeyOld(int key) { Note("old " + std::to_string(key)); }
void KeyNew(int key) { Note("new " + std::to_string(key)); }
void Redraw() { Note("redraw"); }
void Left(int pressed, const DzHtMouse* m) {
  Note("left " + std::to_string(pressed) + " " + std::to_string(m->x) + "," + std::to_string(m->y) + " " +
       std::to_string(m->left) + std::to_string(m->middle) + std::to_string(m->right));
}
void Right(int pressed, const DzHtMouse* m) {
  Note("right " + std::to_string(pressed) + " " + std::to_string(m->x) + "," + std::to_string(m->y));
}
void Drag(const DzHtMouse* m) {
  Note("drag " + std::to_string(m->x) + "," + std::to_string(m->y) + " " + std::to_string(m->left) +
       std::to_string(m->right));
}

// Quits at the second idle call: the first comes before the fed messages, the second once
// they are all handled.
int idleCalls = 0;
void QuitWhenIdleAgain() {
  if (++idleCalls == 2) DzHtQuit();
}

intptr_t Position(int x, int y) { return (intptr_t(y & 0xFFFF) << 16) | (x & 0xFFFF); }

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    PfHeadlessOpen(PfHeadlessConfig());
    DzInitKeyTable();
    DzHtForget();
    DzHtResetHooks();
    seen.clear();
    idleCalls = 0;
  }
  void TearDown() override { DzDestroyDevice(); }

  // A window of 320 x 200 client pixels with the menus "File" and "View" on its bar.
  void OpenWithMenus() {
    static const char* const titles[] = {"File", "View", ""};
    DzHtCreateMenus(titles);
    DzHtAddMenuItem(1, "Open", 'O', CommandA);  // "Open(&O)": 16384
    DzHtAddMenuItem(1, "Quit", 0, CommandB);    // "Quit", no mnemonic: 16385
    DzHtAddMenuItem(2, "Zoom", 'Z', CommandB);  // 16386
    DzHtOpenWindow(320, 200);
    DzHtShowMenus();
  }

  // Feeds the messages, then runs the loop until it is idle again. The quit messages a
  // previous loop left behind are taken first.
  void Run(const std::vector<PfWindowMessage>& input) {
    PfWindowMessage stale;
    while (PfTakeWindowMessage(&stale)) {
    }
    for (const PfWindowMessage& m : input) PfHeadlessPostMessage(m.message, m.wParam, m.lParam);
    DzHtSetIdleHook(QuitWhenIdleAgain);
    DzHtRun();
  }
};

TEST_F(Toolkit, CommandIdsStartAt16384AndUnknownOnesAreReported) {
  OpenWithMenus();
  testing::internal::CaptureStderr();
  Run({{nullptr, PF_WM_COMMAND, 16385, 0},
       {nullptr, PF_WM_COMMAND, 16384, 0},
       {nullptr, PF_WM_COMMAND, 16387, 0},               // one past the last item
       {nullptr, PF_WM_COMMAND, (1u << 16) | 16384, 0}}); // an accelerator's notification code
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen, (std::vector<std::string>{"B 16385", "A 16384"}));
  size_t reports = 0;
  for (size_t at = err.find("Unknown MENU-ID Detected."); at != std::string::npos;
       at = err.find("Unknown MENU-ID Detected.", at + 1))
    reports++;
  EXPECT_EQ(reports, 2u) << err;
}

TEST_F(Toolkit, MenusOpenByClickAndAltLetterAndItemsByMnemonic) {
  OpenWithMenus();
  // The bar: "File" spans x 0-47, "View" 48-95, 20 rows high; items 20 rows each below it.
  struct Case {
    const char* name;
    std::vector<PfWindowMessage> input;
    std::vector<std::string> wanted;
  };
  const Case cases[] = {
      {"click File, click its first item",
       {{nullptr, PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, Position(10, 5)},
        {nullptr, PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, Position(20, 31)}},
       {"A 16384"}},
      {"click View, click its item", 
       {{nullptr, PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, Position(60, 5)},
        {nullptr, PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, Position(60, 31)}},
       {"B 16386"}},
      {"Alt+F then the mnemonic O", {{nullptr, PF_WM_SYSKEYDOWN, 'F', 0}, {nullptr, PF_WM_KEYDOWN, 'O', 0}}, {"A 16384"}},
      {"Alt+V then Z", {{nullptr, PF_WM_SYSKEYDOWN, 'V', 0}, {nullptr, PF_WM_KEYDOWN, 'Z', 0}}, {"B 16386"}},
      // "Quit" was added without a letter: Q is nobody's mnemonic, Escape closes the menu.
      {"Alt+F then Q, Escape", 
       {{nullptr, PF_WM_SYSKEYDOWN, 'F', 0}, {nullptr, PF_WM_KEYDOWN, 'Q', 0}, {nullptr, PF_WM_KEYDOWN, 0x1B, 0}},
       {}},
      {"Alt+F, down twice, Return",
       {{nullptr, PF_WM_SYSKEYDOWN, 'F', 0}, {nullptr, PF_WM_KEYDOWN, 0x28, 0}, {nullptr, PF_WM_KEYDOWN, 0x28, 0},
        {nullptr, PF_WM_KEYDOWN, 0x0D, 0}},
       {"B 16385"}},
      {"a click outside closes the menu and reaches nobody",
       {{nullptr, PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, Position(10, 5)},
        {nullptr, PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, Position(300, 150)}},
       {}},
  };
  for (const Case& c : cases) {
    seen.clear();
    idleCalls = 0;
    DzHtForget();
    DzHtResetHooks();
    OpenWithMenus();
    DzHtSetLeftButtonHook(Left);
    Run(c.input);
    // Whatever the menu closes, the client area under it is repainted; the redraw hook
    // is not set here, so only handlers and the left hook show.
    EXPECT_EQ(seen, c.wanted) << c.name;
  }
}

TEST_F(Toolkit, NewestBindingOfAKeyWins) {
  DzHtOpenWindow(64, 48);
  DzHtBindKey(23, KeyOld);  // key 23 is A
  DzHtBindKey(23, KeyNew);
  DzHtBindKey(24, KeyOld);  // B
  Run({{nullptr, PF_WM_KEYDOWN, 'A', 0}, {nullptr, PF_WM_KEYDOWN, 'B', 0}, {nullptr, PF_WM_KEYDOWN, 'C', 0}});
  EXPECT_EQ(seen, (std::vector<std::string>{"new 23", "old 24"}));

  seen.clear();
  idleCalls = 0;
  DzHtForget();
  DzHtOpenWindow(64, 48);
  DzHtBindKey(23, KeyNew);
  DzHtClearKeys();
  Run({{nullptr, PF_WM_KEYDOWN, 'A', 0}});
  EXPECT_TRUE(seen.empty());
}

TEST_F(Toolkit, MouseRecordsAndHooks) {
  DzHtOpenWindow(64, 48);
  DzHtSetLeftButtonHook(Left);
  DzHtSetRightButtonHook(Right);
  DzHtSetDragHook(Drag);
  Run({{nullptr, PF_WM_MOUSEMOVE, 0, Position(5, 6)},  // no button: no hook at all
       {nullptr, PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, Position(5, 6)},
       {nullptr, PF_WM_MOUSEMOVE, PF_MK_LBUTTON, Position(-3, 7)},  // captured, left of the window
       {nullptr, PF_WM_LBUTTONUP, 0, Position(-3, 7)},
       {nullptr, PF_WM_RBUTTONDOWN, PF_MK_RBUTTON, Position(9, 40)},
       {nullptr, PF_WM_MOUSEMOVE, PF_MK_RBUTTON, Position(10, -2)},
       {nullptr, PF_WM_RBUTTONUP, 0, Position(10, 41)},
       {nullptr, PF_WM_LBUTTONDBLCLK, PF_MK_LBUTTON, Position(1, 2)}});
  EXPECT_EQ(seen, (std::vector<std::string>{"left 1 5,6 100", "drag -3,7 10", "left 0 -3,7 000", "right 1 9,40",
                                            "drag 10,-2 01", "right 0 10,41", "left 1 1,2 100"}));
}

TEST_F(Toolkit, ClientCoordinatesStartBelowTheMenuBar) {
  OpenWithMenus();
  DzHtSetLeftButtonHook(Left);
  Run({{nullptr, PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, Position(30, 25)}});
  EXPECT_EQ(seen, (std::vector<std::string>{"left 1 30,5 100"}));
}

TEST_F(Toolkit, RedrawOnPaintAndSizeAndCloseEndsTheLoop) {
  DzHtOpenWindow(64, 48);
  DzHtSetRedrawHook(Redraw);
  PfWindowMessage stale;
  while (PfTakeWindowMessage(&stale)) {
  }
  for (const PfWindowMessage& m : std::vector<PfWindowMessage>{{nullptr, PF_WM_PAINT, 0, 0},
                                                              {nullptr, PF_WM_SIZE, 0, Position(64, 48)},
                                                              {nullptr, PF_WM_CLOSE, 0, 0},
                                                              {nullptr, PF_WM_PAINT, 0, 0}})
    PfHeadlessPostMessage(m.message, m.wParam, m.lParam);
  DzHtRun();  // no idle hook: only the close can end it
  EXPECT_EQ(seen, (std::vector<std::string>{"redraw", "redraw"}));

  // After a reset, no hook runs.
  DzHtForget();
  seen.clear();
  DzHtOpenWindow(64, 48);
  DzHtResetHooks();
  DzHtWindowProc(DzBoundWindow(), PF_WM_PAINT, 0, 0);
  DzHtWindowProc(DzBoundWindow(), PF_WM_LBUTTONDOWN, PF_MK_LBUTTON, 0);
  EXPECT_TRUE(seen.empty());
}

// The quit message belongs to the thread: the loop itself must see it, no window does.
void PostQuitOnce() {
  if (++idleCalls == 1) PfPostQuit(3);
}

TEST_F(Toolkit, AQuitMessageEndsTheLoop) {
  DzHtOpenWindow(64, 48);
  DzHtSetRedrawHook(Redraw);
  PfWindowMessage stale;
  while (PfTakeWindowMessage(&stale)) {
  }
  DzHtSetIdleHook(PostQuitOnce);
  DzHtRun();
  EXPECT_EQ(idleCalls, 1);
  // Once quit, the loop does not start again.
  DzHtRun();
  EXPECT_EQ(idleCalls, 1);
}

TEST_F(Toolkit, TheMenuBarIsDrawnAboveTheFrame) {
  OpenWithMenus();
  int width = 0, height = 0;
  DzBlitFrame();
  const unsigned char* rgb = PfHeadlessImage(&width, &height);
  ASSERT_EQ(width, 320);
  ASSERT_EQ(height, 220);
  auto at = [&](int x, int y) { return std::to_string(rgb[(y * width + x) * 3]) + "," + std::to_string(rgb[(y * width + x) * 3 + 1]) + "," + std::to_string(rgb[(y * width + x) * 3 + 2]); };
  EXPECT_EQ(at(300, 2), "198,198,198");  // the bar's face, past the titles
  EXPECT_EQ(at(300, 19), "132,132,132");  // its bottom line
  EXPECT_EQ(at(300, 20), "0,0,0");        // the cleared frame below
  // "File" is drawn in black on the bar: some pixels of its cell are dark.
  int dark = 0;
  for (int y = 2; y < 18; y++)
    for (int x = 8; x < 40; x++) dark += rgb[(y * width + x) * 3] == 0;
  EXPECT_GT(dark, 20);
  // The drawing area is the client area below the bar.
  int drawWidth = 0, drawHeight = 0;
  DzGetScreenSize(&drawWidth, &drawHeight);
  EXPECT_EQ(drawHeight, 201);
}

}  // namespace
