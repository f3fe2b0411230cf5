// The event codes the host passes to MessagePump, and where each payload keeps its numbers.
#pragma once

// The game window's WM_SIZE arrives under its own Windows code.
enum HostEvent : unsigned {
    HM_PAINT = 1042,
    HM_DRAWING_ON = 1059,
    HM_DRAWING_OFF = 1060,
    HM_SERVER_LINE = 1109,
    HM_POSITION_A = 1119,
    HM_POSITION_B = 1120,
    HM_DELTA_OBJECT = 1141,
    HM_DREAM_ADD = 1144,
    HM_DREAM_REMOVE = 1156,
};

// Byte offsets of the encoded numbers in the payloads.
const unsigned POSITION_X_OFFSET = 0;
const unsigned POSITION_Y_OFFSET = 3;
const unsigned DELTA_OBJECT_ID_OFFSET = 0;
const unsigned DELTA_OBJECT_X_OFFSET = 3;
const unsigned DELTA_OBJECT_Y_OFFSET = 6;
const unsigned DREAM_X_OFFSET = 2048;
const unsigned DREAM_Y_OFFSET = 2051;
