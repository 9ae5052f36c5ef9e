#include "front/uci_ausgabe.h"
