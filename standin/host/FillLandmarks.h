// The generated landmarks of a full map, as a session's "fill" reports them: one dream and one
// delta object on every tile of the 200 by 200 map, named and numbered so that the sorted list
// is not the map's order.
#pragma once
#include <string>

const unsigned FILL_SIDE = 200;
std::string FillDreamName(unsigned index);
unsigned FillObjectId(unsigned index);
