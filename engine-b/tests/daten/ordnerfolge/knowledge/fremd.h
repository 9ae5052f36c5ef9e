#include "tests/testhilfen.h"
