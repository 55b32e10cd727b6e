#include "bindboard.h"
