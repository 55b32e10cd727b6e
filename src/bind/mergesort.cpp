#include "mergesort.h"
