#include "module/FormatText.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

// The system library's formatter, unlike the portable one the compilers' headers put in its
// place, brings no stream or locale code into the module; it leaves a text that fills the room
// unterminated, so the last byte is kept for the NUL.
int FormatText(char* text, int size, const char* format, ...)
{
    if (size <= 0)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    int written = _vsnprintf(text, static_cast<size_t>(size - 1), format, arguments);
    va_end(arguments);
    text[size - 1] = '\0';
    return written < 0 ? static_cast<int>(std::strlen(text)) : written;
}
