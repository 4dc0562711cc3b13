#include "ColorPickerStore.h"
