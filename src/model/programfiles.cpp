#include "programfiles.h"
