#include "auftraege/testpos.h"
#include "board/stellung.h"
