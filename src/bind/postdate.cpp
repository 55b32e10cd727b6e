#include "postdate.h"
