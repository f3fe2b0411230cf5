// What happens when the target's record has left its grid: the target is already null, and
// the Fly button, a running flight and the host are told.
#pragma once

void DropLostTarget();
