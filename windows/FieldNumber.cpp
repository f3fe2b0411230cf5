/*
 * Builds the value digit by digit, giving up at the first misfit.
 */
#include "windows/FieldNumber.h"

unsigned ParseFieldNumber(const char* text)
{
    if (*text == '\0')
        return 0;
    unsigned long long value = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return 0;
        value = value * 10 + static_cast<unsigned>(*text - '0');
        // Tested after each digit, so value peaks at 42949672959 and cannot wrap.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    return static_cast<unsigned>(value);
}
