/*
 * Three-way comparisons for sorting rows, by folded name bytes or by id.
 */
#include "windows/ListOrder.h"

namespace {

unsigned FoldAToZ(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? byte - 'A' + 'a' : byte;
}

}

int CompareDreamNames(const char* first, const char* second)
{
    for (;; ++first, ++second) {
        // Unsigned bytes sort those above 127 after ASCII, whatever char's signedness.
        unsigned a = FoldAToZ(static_cast<unsigned char>(*first));
        unsigned b = FoldAToZ(static_cast<unsigned char>(*second));
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

int CompareObjectIds(unsigned first, unsigned second)
{
    if (first == second)
        return 0;
    // Compared, not subtracted: 0 - 4294967295 would wrap to 1.
    return first < second ? -1 : 1;
}
