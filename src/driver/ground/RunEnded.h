// The typed end of a run whose cause has been reported already: the mode that catches it answers
// the status, and nothing more is written about it.
#pragma once

struct RunEnded {
    int status;
};
