// Formats short texts (names, numbers, coordinates) into buffers of known size.
#pragma once

// As snprintf, with the C library's own formatter: the text always ends within the buffer, and
// the result is the length of what the buffer holds.
#ifdef __GNUC__
__attribute__((format(printf, 3, 4)))
#endif
int FormatText(char* text, int size, const char* format, ...);
