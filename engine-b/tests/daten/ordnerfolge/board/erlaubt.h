#include "stellung.h"
