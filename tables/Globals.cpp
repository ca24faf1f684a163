#include "tables/Globals.h"
