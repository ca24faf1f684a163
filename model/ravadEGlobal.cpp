#include "model/ravadEGlobal.h"
