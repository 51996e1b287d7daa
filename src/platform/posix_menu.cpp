// Menus on Linux, drawn by the library itself: a bar of titles across the top of the
// window and one pop-up menu at a time below it, in the embedded 8x16 font. A click on a
// title or Alt with a title's letter opens its menu; a click on an item, its mnemonic
// letter or Return on the highlighted item sends PF_WM_COMMAND with the item's id.
// Escape, a click elsewhere or the same title again closes it.
#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/text.h"

// Serves both kinds of menu: a bar entry uses text and popup with id 0, and a pop-up item uses
// text and id with popup null. PfDestroyMenu follows popup, so a pop-up appended to a bar is freed
// with the bar.
struct PfMenuItem {
  std::string text;  // as given, "&" marks included
  unsigned id;       // a pop-up menu's items
  PfMenu popup;      // a bar's entries
};

struct PfMenuRec {
  std::vector<PfMenuItem> items;
};

// --- open menu ---------------------------------------------------------------------------------
// At most one pop-up menu is open, on the toolkit's thread.
static struct OpenMenu {
  // Null when no menu is open. Open reads this to tell switching from one title to another apart
  // from a first opening.
  PfWindow window = nullptr;
  int index = -1;      // bar entry whose pop-up is open; -1: none
  int highlight = -1;  // item under the pointer or chosen by the arrows; -1: none
} open;

// Pixel sizes. Each pop-up row is ITEM_HEIGHT tall, a title gets TITLE_PAD on each side, items are
// indented ITEM_PAD, and a pop-up is never narrower than POPUP_MIN_WIDTH.
enum { ITEM_HEIGHT = 20, TITLE_PAD = 8, ITEM_PAD = 12, POPUP_MIN_WIDTH = 96 };
enum : unsigned { VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_LEFT = 0x25, VK_UP = 0x26,
                  VK_RIGHT = 0x27, VK_DOWN = 0x28 };

// The text without its mnemonic marks ("&&" stays one "&").
static std::string Shown(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); i++) {
    // Skipping the "&" and keeping the next character turns "&File" into "File" and "A&&B" into
    // "A&B". A lone "&" at the very end has no next character and is kept.
    if (text[i] == '&' && i + 1 < text.size()) i++;
    shown += text[i];
  }
  return shown;
}

// Where the mnemonic letter stands in the shown text; -1 when it has none.
static int MnemonicColumn(const std::string& text) {
  int column = 0;
  for (size_t i = 0; i < text.size(); i++, column++) {
    // column counts shown characters, so "&&" advances i twice but column once. In "Save &As", for
    // example, the mnemonic sits at column 5.
    if (text[i] != '&' || i + 1 >= text.size()) continue;
    if (text[i + 1] != '&') return column;
    i++;
  }
  return -1;
}

// The upper-case mnemonic: the letter after a single "&", else (titles) the first letter.
static int Mnemonic(const std::string& text, bool firstLetter) {
  // Stopping one short of the end means a trailing "&" gives no mnemonic. With firstLetter, "File"
  // gives 'F'.
  for (size_t i = 0; i + 1 < text.size(); i++) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return toupper(static_cast<unsigned char>(text[i + 1]));
    i++;
  }
  return firstLetter && !text.empty() ? toupper(static_cast<unsigned char>(text[0])) : 0;
}

// Assumes the fixed-width font: the shown character count times PF_FONT_WIDTH.
static int TextWidth(const std::string& text) {
  return static_cast<int>(Shown(text).size()) * PF_FONT_WIDTH;
}

// Left edge and width of bar entry i.
static void TitleSpan(PfMenu bar, int index, int* left, int* width) {
  // Titles sit left to right with no gap between them. With an 8-pixel font, "&File" spans 0 to 48
  // (4*8+2*8), so "&Edit" starts at 48. index must name an existing entry.
  int x = 0;
  for (int i = 0; i < index; i++) x += TextWidth(bar->items[static_cast<size_t>(i)].text) + 2 * TITLE_PAD;
  *left = x;
  *width = TextWidth(bar->items[static_cast<size_t>(index)].text) + 2 * TITLE_PAD;
}

// -1 when x lies left of the first title or past the last one.
static int TitleAt(PfMenu bar, int x) {
  for (int i = 0; i < static_cast<int>(bar->items.size()); i++) {
    int left, width;
    TitleSpan(bar, i, &left, &width);
    if (x >= left && x < left + width) return i;
  }
  return -1;
}

// Where the open pop-up menu lies in window coordinates.
struct PopupBox {
  PfMenu menu;
  int left, top, width, height;
};
// The width is the widest item's text plus ITEM_PAD on both sides, but at least POPUP_MIN_WIDTH.
// The box hangs under its title at PF_MENU_BAR_HEIGHT. Its height is the item rows plus 2 for the
// one-pixel border, so three items give 62. False when nothing is open or the window has lost its
// bar.
static bool OpenPopup(PopupBox* box) {
  if (!open.window || open.index < 0 || !open.window->menu) return false;
  const PfMenuItem& entry = open.window->menu->items[static_cast<size_t>(open.index)];
  int width = POPUP_MIN_WIDTH;
  for (const PfMenuItem& item : entry.popup->items) {
    int w = TextWidth(item.text) + 2 * ITEM_PAD;
    if (w > width) width = w;
  }
  int left, titleWidth;
  TitleSpan(open.window->menu, open.index, &left, &titleWidth);
  *box = {entry.popup, left, PF_MENU_BAR_HEIGHT, width,
          static_cast<int>(entry.popup->items.size()) * ITEM_HEIGHT + 2};
  return true;
}

// --- menus ----------------------------------------------------------------------------------------
PfMenu PfCreateMenuBar() { return new PfMenuRec(); }
PfMenu PfCreatePopupMenu() { return new PfMenuRec(); }

// Pop-up items have a null popup, so the recursion ends at the null check one level down.
void PfDestroyMenu(PfMenu menu) {
  if (!menu) return;
  for (const PfMenuItem& item : menu->items) PfDestroyMenu(item.popup);
  delete menu;
}

int PfAppendMenuItem(PfMenu popup, unsigned id, const char* text) {
  if (!popup || !text) return 0;
  popup->items.push_back({text, id, nullptr});
  return 1;
}

int PfAppendPopupMenu(PfMenu bar, PfMenu popup, const char* title) {
  if (!bar || !popup || !title) return 0;
  bar->items.push_back({title, 0, popup});
  return 1;
}

void PfSetWindowMenu(PfWindow window, PfMenu menuBar) {
  if (!window) return;
  // The open state is reset before the bar changes, because open.index counts entries of the old
  // bar.
  if (open.window == window) open = OpenMenu();
  window->menu = menuBar;
  PfPaintMenu(window);
}

// The rows the bar takes from the top of the window.
int PfMenuBarRows(PfWindow window) { return window && window->menu ? PF_MENU_BAR_HEIGHT : 0; }

// Clears the open state so it does not keep pointing at a window that is being destroyed.
void PfMenuForget(PfWindow window) {
  if (open.window == window) open = OpenMenu();
}

// --- drawing ------------------------------------------------------------------------------------
static unsigned short Rgb555(int red, int green, int blue) {
  // Five bits per channel, red in bits 10 to 14. For example, 192 becomes 24.
  return static_cast<unsigned short>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

static void FillRect(PfSurface surface, int x, int y, int width, int height, unsigned short color) {
  // Clipped to the surface on all four sides. stride is in bytes, so the row offset is added to
  // the byte pointer before the cast.
  for (int row = y < 0 ? 0 : y; row < y + height && row < surface->height; row++) {
    unsigned short* line = reinterpret_cast<unsigned short*>(surface->pixels + static_cast<long>(row) * surface->stride);
    for (int col = x < 0 ? 0 : x; col < x + width && col < surface->width; col++) line[col] = color;
  }
}

static void PutSurface(PfWindow window, PfSurface surface, int x, int y) {
  PfCurrentBackend()->paint(window, surface, surface->width, surface->height, x, y);
}

void PfPaintMenu(PfWindow window) {
  if (!window || !window->menu) return;
  PfRect rect;
  // Nothing is drawn when the backend cannot report the window's rectangle or its width is zero.
  if (!PfCurrentBackend()->getWindowRect(window, &rect) || rect.right - rect.left <= 0) return;
  const unsigned short face = Rgb555(192, 192, 192), dark = Rgb555(128, 128, 128);
  const unsigned short selected = Rgb555(0, 0, 128);

  // The bar is rebuilt at full window width on every paint, put to the window, then freed.
  PfSurface bar = PfCreateSurface(window, rect.right - rect.left, PF_MENU_BAR_HEIGHT, 16, nullptr, nullptr, nullptr);
  if (!bar) return;
  FillRect(bar, 0, 0, bar->width, PF_MENU_BAR_HEIGHT, face);
  FillRect(bar, 0, PF_MENU_BAR_HEIGHT - 1, bar->width, 1, dark);
  for (int i = 0; i < static_cast<int>(window->menu->items.size()); i++) {
    int left, width;
    TitleSpan(window->menu, i, &left, &width);
    const bool isOpen = open.window == window && open.index == i;
    // The open title gets the selected background and white text; the others are black on the face
    // colour.
    if (isOpen) FillRect(bar, left, 0, width, PF_MENU_BAR_HEIGHT - 1, selected);
    const int shade = isOpen ? 255 : 0;
    PfDrawText(bar, left + TITLE_PAD, 2, Shown(window->menu->items[static_cast<size_t>(i)].text).c_str(), shade, shade, shade);
  }
  PutSurface(window, bar, 0, 0);
  PfDestroySurface(bar);

  PopupBox box;
  // Only the window that owns the open menu draws a pop-up.
  if (open.window != window || !OpenPopup(&box)) return;
  PfSurface popup = PfCreateSurface(window, box.width, box.height, 16, nullptr, nullptr, nullptr);
  if (!popup) return;
  // Filling black and then the face colour one pixel inside leaves a one-pixel black border.
  FillRect(popup, 0, 0, box.width, box.height, 0);
  FillRect(popup, 1, 1, box.width - 2, box.height - 2, face);
  for (int i = 0; i < static_cast<int>(box.menu->items.size()); i++) {
    const int top = 1 + i * ITEM_HEIGHT;
    const bool lit = i == open.highlight;
    if (lit) FillRect(popup, 1, top, box.width - 2, ITEM_HEIGHT, selected);
    const int shade = lit ? 255 : 0;
    const std::string& text = box.menu->items[static_cast<size_t>(i)].text;
    PfDrawText(popup, ITEM_PAD, top + 2, Shown(text).c_str(), shade, shade, shade);
    const int column = MnemonicColumn(text);
    // The underline is one pixel row near the glyph's bottom, under the mnemonic's column, in the
    // text's shade.
    if (column >= 0)
      FillRect(popup, ITEM_PAD + column * PF_FONT_WIDTH, top + 2 + PF_FONT_HEIGHT - 2, PF_FONT_WIDTH, 1,
               Rgb555(shade, shade, shade));
  }
  PutSurface(window, popup, box.left, box.top);
  PfDestroySurface(popup);
}

// --- input ----------------------------------------------------------------------------------------
// The client area under a closed pop-up menu is the program's to repaint.
static void Close() {
  // The window is saved before the reset. The repaint then shows no title as open, and PF_WM_PAINT
  // lets the program redraw what the pop-up covered.
  PfWindow window = open.window;
  open = OpenMenu();
  if (!window) return;
  PfPaintMenu(window);
  PfPostWindowMessage({window, PF_WM_PAINT, 0, 0});
}

static void Open(PfWindow window, int index) {
  const bool wasOpen = open.window != nullptr;
  // The highlight starts at none on every opening, including switches made with the arrow keys.
  open = {window, index, -1};
  // Switching menus uncovers client area under the previous one.
  if (wasOpen) PfPostWindowMessage({window, PF_WM_PAINT, 0, 0});
  PfPaintMenu(window);
}

static void Choose(PfMenu popup, int item) {
  // The id and window are read before Close resets open. The queue then holds the paint before the
  // command, whose wParam carries the id's low 16 bits.
  PfWindow window = open.window;
  const unsigned id = popup->items[static_cast<size_t>(item)].id;
  Close();
  PfPostWindowMessage({window, PF_WM_COMMAND, id & 0xFFFFu, 0});
}

static int ItemAt(const PopupBox& box, int x, int y) {
  if (x < box.left || x >= box.left + box.width || y < box.top + 1 || y >= box.top + box.height - 1)
    return -1;
  // Subtracting top and the one-pixel border gives the row. With ITEM_HEIGHT 20, y = top + 1 + 45
  // is item 2.
  int item = (y - box.top - 1) / ITEM_HEIGHT;
  return item < static_cast<int>(box.menu->items.size()) ? item : -1;
}

static bool KeyOfOpenMenu(unsigned key) {
  PopupBox box;
  // With no pop-up open the key is not taken, so it reaches the program.
  if (!OpenPopup(&box)) return false;
  const int count = static_cast<int>(box.menu->items.size());
  const int titles = static_cast<int>(open.window->menu->items.size());
  switch (key) {
    case VK_ESCAPE: Close(); return true;
    // Adding titles - 1 before the modulo wraps to the left: with 3 titles, index 0 goes to 2.
    case VK_LEFT: Open(open.window, (open.index + titles - 1) % titles); return true;
    case VK_RIGHT: Open(open.window, (open.index + 1) % titles); return true;
    case VK_UP:
    case VK_DOWN:
      if (count > 0) {
        // Adding count - 1 modulo count steps back by one. With no highlight, Down starts at the
        // first item and Up at the last.
        const int step = key == VK_DOWN ? 1 : count - 1;
        open.highlight = open.highlight < 0 ? (key == VK_DOWN ? 0 : count - 1) : (open.highlight + step) % count;
        PfPaintMenu(open.window);
      }
      return true;
    case VK_RETURN:
      if (open.highlight >= 0) Choose(box.menu, open.highlight);
      return true;
    default:
      for (int i = 0; i < count; i++)
        if (Mnemonic(box.menu->items[static_cast<size_t>(i)].text, false) == static_cast<int>(key)) {
          Choose(box.menu, i);
          return true;
        }
      return true;  // an open menu keeps every key
  }
}

// Taking the signed low 16 bits makes a pointer left of or above the window give negative
// coordinates.
static int SignedHalf(intptr_t value) { return static_cast<short>(value & 0xFFFF); }

int PfMenuFilter(PfWindowMessage* message) {
  PfWindow window = message->window;
  // Returning 1 delivers the message unchanged, which every message to a window without a bar
  // gets.
  if (!window || !window->menu) return 1;
  PfMenu bar = window->menu;
  const int rows = PF_MENU_BAR_HEIGHT;
  switch (message->message) {
    case PF_WM_SYSKEYDOWN:
      for (int i = 0; i < static_cast<int>(bar->items.size()); i++)
        if (Mnemonic(bar->items[static_cast<size_t>(i)].text, true) == static_cast<int>(message->wParam)) {
          Open(window, i);
          return 0;
        }
      return 1;
    case PF_WM_KEYDOWN:
      return KeyOfOpenMenu(static_cast<unsigned>(message->wParam)) ? 0 : 1;
    case PF_WM_SIZE: {
      // The height in the high word loses the bar's rows and is clamped at 0, so the program sizes
      // to the area below the bar.
      const int height = static_cast<int>((message->lParam >> 16) & 0xFFFF) - rows;
      message->lParam = ((height > 0 ? height : 0) << 16) | (message->lParam & 0xFFFF);
      PfPaintMenu(window);
      return 1;
    }
    case PF_WM_PAINT:
      PfPaintMenu(window);
      return 1;
    case PF_WM_MOUSEMOVE:
    case PF_WM_LBUTTONDOWN:
    case PF_WM_LBUTTONUP:
    case PF_WM_LBUTTONDBLCLK:
    case PF_WM_RBUTTONDOWN:
    case PF_WM_RBUTTONUP:
    case PF_WM_RBUTTONDBLCLK:
      break;
    default:
      return 1;
  }
  const int x = SignedHalf(message->lParam), y = SignedHalf(message->lParam >> 16);
  const bool press = message->message == PF_WM_LBUTTONDOWN || message->message == PF_WM_LBUTTONDBLCLK;
  PopupBox box;
  // While this window's pop-up is open, every mouse message is taken. A move changes the highlight
  // only over an item, so leaving the pop-up keeps the last one; right-button messages and button
  // releases do nothing.
  if (OpenPopup(&box) && open.window == window) {
    const int item = ItemAt(box, x, y);
    if (message->message == PF_WM_MOUSEMOVE) {
      if (item != open.highlight && item >= 0) {
        open.highlight = item;
        PfPaintMenu(window);
      }
    } else if (press) {
      if (item >= 0) {
        Choose(box.menu, item);
      } else if (y >= 0 && y < rows && TitleAt(bar, x) >= 0 && TitleAt(bar, x) != open.index) {
        Open(window, TitleAt(bar, x));
      } else {
        Close();
      }
    }
    return 0;
  }
  // Clicks on the bar, and any negative y, never reach the program.
  if (y < rows) {
    if (press && TitleAt(bar, x) >= 0) Open(window, TitleAt(bar, x));
    return 0;
  }
  // Below the bar, y is shifted up by the bar's height so the program sees coordinates that start
  // under the bar.
  message->lParam = (static_cast<intptr_t>((y - rows) & 0xFFFF) << 16) | (x & 0xFFFF);
  return 1;
}
