#pragma once

#include "PoolWork.h"

namespace ClipboardWork {
using PoolWork::run;
}
