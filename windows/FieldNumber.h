// The number in an options field: a field that holds only decimal digits and fits in 32 bits
// reads as that number, anything else (an empty field, letters, a sign) reads 0. Read here
// rather than by the system's dialog reader, which on some systems refuses 4294967295 and
// takes a minus sign in an unsigned field.
#pragma once

unsigned ParseFieldNumber(const char* text);
