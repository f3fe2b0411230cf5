// What happens when the target's record leaves its grid.
#pragma once

void DropLostTarget();
