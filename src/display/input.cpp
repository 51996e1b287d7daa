// Keyboard and mouse input as the library sees it: the key-number tables, the key
// queue filled by the per-frame poll, the keyboard-state snapshot, and the cursor.
// Key numbers are the library's own (1-78); virtual-key codes are the platform's.
#include <cstring>

#include "display/display.h"

// --- input state ---------------------------------------------------------------------------
// Filled by DzInitKeyTable and DzPollEvents on the render thread, which alone reads it.
enum { KEY_QUEUE_SIZE = 256 };
static struct InputState {
  unsigned char keyToCode[256];
  unsigned char codeToKey[256];
  unsigned char queue[KEY_QUEUE_SIZE];  // key numbers, oldest first
  int queueLength;
  unsigned char keyboard[256];  // snapshot: bit 7 set while the key is down
  int mouseButton1, mouseButton3;
} input;

// Key numbers paired with virtual-key codes, in the order DzMapKey applies them: a later
// pair wins in the code-to-key direction (0x2E ends up as key 78, code 0 as key 72).
struct KeyRange {
  int firstKey, lastKey, firstCode;  // keys firstKey..lastKey get consecutive codes
  bool sameCode;                     // every key of the range gets firstCode
};
static const KeyRange KEY_RANGES[] = {
    {1, 1, 0x23, false},   {2, 2, 0x00, false},   {3, 12, 0x70, false},  {13, 22, 0x30, false},
    {23, 48, 0x41, false}, {49, 49, 0x20, false}, {50, 50, 0x1B, false}, {51, 51, 0x09, false},
    {52, 52, 0x11, false}, {53, 53, 0x10, false}, {54, 54, 0x00, false}, {55, 55, 0x08, false},
    {56, 56, 0x0D, false}, {57, 57, 0x24, false}, {58, 58, 0x2E, false}, {59, 59, 0x26, false},
    {60, 60, 0x28, false}, {61, 61, 0x25, false}, {62, 62, 0x27, false}, {63, 72, 0x00, true},
    {73, 73, 0x2A, false}, {74, 74, 0x2F, false}, {75, 75, 0x2B, false}, {76, 76, 0x2D, false},
    {77, 77, 0x3D, false}, {78, 78, 0x2E, false},
};

void DzInitKeyTable() {
  std::memset(input.keyToCode, 0, sizeof input.keyToCode);
  std::memset(input.codeToKey, 0, sizeof input.codeToKey);
  for (const KeyRange& range : KEY_RANGES)
    for (int key = range.firstKey; key <= range.lastKey; ++key)
      DzMapKey(key, range.sameCode ? range.firstCode : range.firstCode + key - range.firstKey);
  input.queueLength = 0;
  input.mouseButton1 = 0;
  input.mouseButton3 = 0;
}

void DzMapKey(int key, int code) {
  if (key < 0 || key > 255) return;
  code = ((code % 256) + 256) % 256;
  input.keyToCode[key] = (unsigned char)code;
  input.codeToKey[code] = (unsigned char)key;
}

void DzPollEvents() {
  PfMessage message;
  while (PfPeekMessage(&message))
    if (message.message == PF_MSG_KEYDOWN) DzQueueKey((int)message.keyCode);
  PfGetKeyboardState(input.keyboard);
}

void DzQueueKey(int code) {
  // A code without a pair queues key 0, which DzGetKey returns like an empty queue.
  if (input.queueLength >= KEY_QUEUE_SIZE || code < 0 || code >= 128) return;
  input.queue[input.queueLength++] = input.codeToKey[code];
}

int DzGetKey() {
  if (input.queueLength == 0) return 0;
  int key = (signed char)input.queue[0];
  --input.queueLength;
  std::memmove(input.queue, input.queue + 1, size_t(input.queueLength));
  return key;
}

int DzIsKeyDown(int key) {
  if (key < 0 || key > 255) return 0;
  return (input.keyboard[input.keyToCode[key]] & 0x80) ? 1 : 0;
}

void DzGetMouse(int* button1, int* button2, int* button3, int* x, int* y) {
  // Nothing records button presses: the flags stay as DzInitKeyTable left them.
  *button1 = input.mouseButton1;
  *button2 = 0;
  *button3 = input.mouseButton3;
  PfGetCursorPos(DzBoundWindow(), x, y);
}

int DzKeyToVirtualKey(int key) { return key < 0 || key > 255 ? 0 : input.keyToCode[key]; }

int DzVirtualKeyToKey(int code) { return code < 0 || code > 255 ? 0 : input.codeToKey[code]; }
