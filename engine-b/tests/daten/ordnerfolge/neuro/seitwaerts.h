#include "knowledge/textbuch.h"
