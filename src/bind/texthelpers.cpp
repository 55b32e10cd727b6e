#include "texthelpers.h"
