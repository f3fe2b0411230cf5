// The order of the list's rows: dream names ascending with only A to Z folded to lower case,
// delta object ids ascending as unsigned numbers. Each returns exactly -1, 0 or 1.
#pragma once

int CompareDreamNames(const char* first, const char* second);
int CompareObjectIds(unsigned first, unsigned second);
