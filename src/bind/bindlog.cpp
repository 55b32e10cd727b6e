#include "bindlog.h"
