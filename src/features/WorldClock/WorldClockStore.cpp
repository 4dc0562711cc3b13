#include "WorldClockStore.h"
