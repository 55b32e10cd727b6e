#include "dirlisting.h"
