#include "clibind.h"
