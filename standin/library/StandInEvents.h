// The events a host raises through a module's MessagePump and where each payload keeps its
// encoded numbers, written out on the host's side from the host's contract. The stand-in host
// and the test host build their payloads from these numbers and never from a module's own
// header, so a module that gets a code or an offset wrong fails against them.
//
// The game window's WM_SIZE (5) is forwarded under its own Windows code.
#pragma once

const unsigned HM_PAINT = 1042;         // payload: the game window's device context
const unsigned HM_DRAWING_ON = 1059;    // no payload
const unsigned HM_DRAWING_OFF = 1060;   // no payload
const unsigned HM_SERVER_LINE = 1109;   // payload: the line's NUL-terminated text
const unsigned HM_POSITION_A = 1119;
const unsigned HM_POSITION_B = 1120;
const unsigned HM_DELTA_OBJECT = 1141;
const unsigned HM_DREAM_ADD = 1144;
const unsigned HM_DREAM_REMOVE = 1156;

// Both position reports.
const unsigned POSITION_X_OFFSET = 0;
const unsigned POSITION_Y_OFFSET = 3;

const unsigned DREAM_REMOVE_X_OFFSET = 0;
const unsigned DREAM_REMOVE_Y_OFFSET = 3;

const unsigned DELTA_OBJECT_ID_OFFSET = 0;
const unsigned DELTA_OBJECT_X_OFFSET = 3;
const unsigned DELTA_OBJECT_Y_OFFSET = 6;

// The name fills bytes 0 to 2047, its NUL included; the tile follows it.
const unsigned DREAM_NAME_AREA_SIZE = 2048;
const unsigned DREAM_X_OFFSET = 2048;
const unsigned DREAM_Y_OFFSET = 2051;
