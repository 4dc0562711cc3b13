#include "IntegrationsStore.h"
