#include "listfiles.h"
